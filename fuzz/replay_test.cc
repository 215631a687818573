// Every seed of the fuzz corpora and every input a fuzzer once failed on,
// run through the same checks as the fuzz targets, without libFuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/input_checks.h"

namespace qorda::fuzz {
namespace {

using Check = std::string (*)(std::string_view);

struct Target {
  const char* name;
  Check check;
};

// Each name serves three times: as the folder under corpus, as the folder under regressions, and
// as the last part of the test's name. It must therefore be unique and hold only letters, digits
// and underscores, as GoogleTest asks of parameter names.
const Target kTargets[] = {
    {"pipeline", checkPipeline},      {"full", checkFullPlot},
    {"settings", checkSettingsLines}, {"definitions", checkDefinitionFile},
    {"set_file", checkSetFile},
};

// A folder that is missing or cannot be opened sets ec and gives an empty list instead of an
// exception, so a target without a regressions folder still runs. Subfolders are not searched.
std::vector<std::filesystem::path> inputsOf(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Hidden files keep empty folders in the repository.
    if (it->is_regular_file() && it->path().filename().string()[0] != '.')
      files.push_back(it->path());
  }
  // The directory iterator promises no order; sorting makes the inputs run in the same order
  // everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

// Binary mode hands the check the exact bytes. A file that cannot be opened reads as an empty
// input.
std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, SeedsAndRegressionsPassEveryCheck) {
  const std::string base = QORDA_FUZZ_DIR;
  std::vector<std::filesystem::path> files = inputsOf(base + "/corpus/" + GetParam().name);
  // An empty corpus would let the loop below pass without checking anything, so it counts as a
  // failure. EXPECT rather than ASSERT lets the regressions run all the same.
  EXPECT_FALSE(files.empty()) << "no seed corpus for " << GetParam().name;
  for (const auto& f : inputsOf(base + "/regressions/" + GetParam().name)) files.push_back(f);
  for (const auto& f : files) {
    // A check returns "" on success, so on a failure the log shows its message and the file's
    // path, and the remaining files still run.
    EXPECT_EQ("", GetParam().check(contents(f))) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& param_info) {
                           return param_info.param.name;
                         });

// The header bytes reach the settings they are meant to choose.
TEST(PipelineOptions, HeaderBytesSpellTheOptions) {
  EXPECT_EQ(
      (std::vector<std::string>{"-PRINTER=1", "-EMS=0", "-LFEED=0", "-MAG=0.0000", "-ROTATE=0",
                                "-OFFSETX=0", "-OFFSETY=0", "-PEN1=1", "-LINE1=$00000000"}),
      pipelineOptions(""));
  // Byte by byte: 0x0F gives printer 1 + 3 with EMS and LFEED set, 0x50 is 80 and 80 * 80 / 64 =
  // 100, 0xFF is -1 and times 3 gives -3, 0x80 is -128 and times 8 gives -1024. The explicit
  // length 8 fixes the header's size whatever bytes it holds.
  EXPECT_EQ(
      (std::vector<std::string>{"-PRINTER=4", "-EMS=1", "-LFEED=1", "-MAG=100.0000", "-ROTATE=-3",
                                "-OFFSETX=-1024", "-OFFSETY=1016", "-PEN8=16", "-LINE3=$F0F0F0F0"}),
      pipelineOptions(std::string("\x0F\x50\xFF\x80\x7F\xFF\x02\xF0", 8)));
}

// The full target's header likewise: FULL=1 always, the sheet options as
// chosen.
TEST(FullOptions, HeaderBytesSpellTheOptions) {
  EXPECT_EQ(
      (std::vector<std::string>{"-FULL=1", "-PRINTER=1", "-LFEED=0", "-MAG=0.0000", "-ROTATE=0",
                                "-OFFSETX=0", "-OFFSETY=0", "-FIT=0", "-TILE=0"}),
      fullOptions(""));
  EXPECT_EQ((std::vector<std::string>{"-FULL=1", "-PRINTER=4", "-LFEED=1", "-MAG=100.0000",
                                      "-ROTATE=90", "-OFFSETX=-1024", "-OFFSETY=1016", "-FIT=1",
                                      "-TILE=1", "-PAPER=A4L", "-MARGIN=100"}),
            fullOptions(std::string("\x07\x50\x1E\x7F\x80\x7F", 6)));
  // Only four of the six header bytes are given, and both offsets come out as 0.
  EXPECT_EQ((std::vector<std::string>{"-FULL=1", "-PRINTER=2", "-LFEED=0", "-MAG=1.0000",
                                      "-ROTATE=-3", "-OFFSETX=0", "-OFFSETY=0", "-FIT=0", "-TILE=0",
                                      "-PAPER=A5", "-MARGIN=0"}),
            fullOptions(std::string("\x01\x08\xFF\x06", 4)));
}

}  // namespace
}  // namespace qorda::fuzz

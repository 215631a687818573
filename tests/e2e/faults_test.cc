// Faults from outside the print program: a full disk under the output
// file, a settings file that is there but cannot be read, an input file
// that shrinks or vanishes while it is being read, and the interrupt and
// terminate signals in the middle of a print.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::ChildOptions;
using testing::ChildProcess;
using testing::RunOptions;
using testing::runProgram;
using testing::RunResult;
using testing::TempDir;

// The line a finished input file leaves: its name, the unit count, " unit
// use." and the elapsed time.  It must never appear for a run that failed.
const std::regex kFinishedLine("unit use\\. +[0-9]{2}:[0-9]{2}:[0-9]{2}\n");

RunResult qorda(const TempDir& dir, const std::vector<std::string>& args,
                const std::string& programDir = "") {
  RunOptions options = testing::qordaInDirectory(dir.path);
  if (!programDir.empty()) options.env.push_back({"QORDA_DIR", programDir});
  return runProgram(QORDA_BIN, args, options);
}

// qorda under /bin/sh with a file-size limit, as `ulimit -f` sets it; with
// `ignoreXfsz` the shell ignores SIGXFSZ as well, so only qorda's own
// handling of the signal is left to decide.
RunResult qordaWithFileLimit(const TempDir& dir, const std::vector<std::string>& args, int blocks,
                             bool ignoreXfsz) {
  std::string script = std::string(ignoreXfsz ? "trap '' XFSZ; " : "") + "ulimit -f " +
                       std::to_string(blocks) + " && exec \"$0\" \"$@\"";
  std::vector<std::string> shellArgs = {"-c", script, QORDA_BIN};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return runProgram("/bin/sh", shellArgs, testing::qordaInDirectory(dir.path));
}

std::string sampleDrawing() {
  std::ifstream in(std::string(QORDA_SOURCE_DIR) + "/samples/sample.plt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A page of lines along the feed side by side: every band is dense, so the
// byte stream is large and each band takes a while to draw and encode.
std::string densePage(int lines) {
  std::string plot = "IN;IW0,0,100000,20000;SP1;";
  for (int i = 0; i < lines; ++i) {
    plot += "PU0," + std::to_string(6 * i) + ";PD100000," + std::to_string(6 * i) + ";";
  }
  return plot + "PU;";
}

// A tmpfs of `bytes` mounted on `path` for the life of the object, when
// the test may mount (as root, with the capability).
class SmallDisk {
 public:
  SmallDisk(const std::string& path, size_t bytes) : path_(path) {
    std::filesystem::create_directory(path);
    std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST(Faults, FullDiskUnderTheOutputFileEndsWithTheErrorAndNoSuccessLine) {
  TempDir dir;
  SmallDisk disk(dir.file("disk"), 4096);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  dir.write("a.plt", sampleDrawing());
  // Printer 1's stream of the sample is well over the disk's 4 KB, but
  // under the output file's buffer: the failure comes at the last write.
  RunResult r = qorda(dir, {"a.plt", "-PRINTER=1", "-OUTPUT=" + dir.file("disk/OUT.PRN")});
  EXPECT_EQ(28, r.status) << r.out << r.err;
  EXPECT_EQ(
      "\nqorda: write " + dir.file("disk/OUT000.PRN") + ": No space left on device (error 28)\n",
      r.err);
  EXPECT_FALSE(std::regex_search(r.out, kFinishedLine)) << r.out;
}

TEST(Faults, FileSizeLimitEndsWithTheErrorAndNoSuccessLine) {
  TempDir dir;
  dir.write("a.plt", sampleDrawing());
  // 8 blocks are 4 KB in /bin/sh's 512-byte blocks, 8 KB in 1 KB blocks:
  // less than the sample's stream either way.
  for (bool shellIgnores : {true, false}) {
    SCOPED_TRACE(shellIgnores ? "SIGXFSZ ignored by the shell" : "SIGXFSZ as the shell leaves it");
    std::filesystem::remove(dir.file("OUT000.PRN"));
    RunResult r =
        qordaWithFileLimit(dir, {"a.plt", "-PRINTER=1", "-OUTPUT=OUT.PRN"}, 8, shellIgnores);
    EXPECT_EQ(27, r.status) << r.out << r.err;
    EXPECT_EQ("\nqorda: write OUT000.PRN: File too large (error 27)\n", r.err);
    EXPECT_FALSE(std::regex_search(r.out, kFinishedLine)) << r.out;
  }
}

TEST(Faults, SettingsFileThatCannotBeReadEndsTheProgramBeforeAnyRun) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    std::string programDir;   // "" = the test directory
    std::string settingsArg;  // "=name", or "" for qorda.cfg
    std::string failedPath;   // relative to the program directory
    std::string error;
  };
  std::vector<Case> cases = {
      {"a directory named qorda.cfg",
       [](const TempDir& d) { std::filesystem::create_directory(d.file("qorda.cfg")); }, "", "",
       "qorda.cfg", "Is a directory (error 21)"},
      // Opens for reading, fails on the first read, whoever runs it.
      {"a file whose read fails", [](const TempDir&) {}, "/proc/self/", "=mem", "mem",
       "Input/output error (error 5)"},
  };
  if (geteuid() != 0) {
    cases.push_back({"a file without read permission",
                     [](const TempDir& d) {
                       d.write("qorda.cfg", "PRINTER=2\r\n");
                       chmod(d.file("qorda.cfg").c_str(), 0);
                     },
                     "", "", "qorda.cfg", "Permission denied (error 13)"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("a.plt", "IN;PD100,100;");
    c.prepare(dir);
    std::vector<std::string> args = {"a.plt", "-OUTPUT=OUT.PRN"};
    if (!c.settingsArg.empty()) args.push_back(c.settingsArg);
    RunResult r = qorda(dir, args, c.programDir);
    std::string programDir = c.programDir.empty() ? dir.path + "/" : c.programDir;
    EXPECT_NE(0, r.status);
    EXPECT_EQ("\nqorda: read " + programDir + c.failedPath + ": " + c.error + "\n", r.err);
    EXPECT_EQ("HP-GL plotter file print out program ver 0.21(94/ 8/25)\n", r.out);
    EXPECT_FALSE(dir.exists("OUT000.PRN"));
  }
}

// The print program running with its standard output and error on pipes,
// and standard input on a pipe that stays open (the input never ends while
// the run goes on) or on a pseudo-terminal.
ChildOptions childOptions(const TempDir& dir, bool onTerminal) {
  ChildOptions options = testing::qordaInDirectory(dir.path);
  options.terminal = onTerminal ? testing::ChildTerminal::kInput : testing::ChildTerminal::kNone;
  return options;
}

off_t fileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A plot file long enough that its reading is still under way when the
// test acts: pen-up moves store nothing.
std::string longPlot() {
  std::string plot = "IN;";
  const std::string move = "PU1000,2000;";
  while (plot.size() < (32u << 20)) plot += move;
  return plot + "PD0,0;";
}

TEST(Faults, InputFileThatShrinksWhileReadEndsItsRunCleanly) {
  TempDir dir;
  dir.write("a.plt", longPlot());
  dir.write("b.plt", "IN;PD100,100;");
  // One specification: both names are listed before a.plt is opened.
  ChildProcess child(QORDA_BIN, {"*.plt", "-PRINTER=1", "-OUTPUT=OUT.PRN"},
                     childOptions(dir, false));
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.waitUntil([&] {
    return child.out.find("a.plt") != std::string::npos &&
           child.out.find(" reading.") != std::string::npos;
  })) << child.out;
  // b.plt vanishes before its turn; a.plt is cut short under the reader.
  ASSERT_EQ(0, unlink(dir.file("b.plt").c_str()));
  ASSERT_EQ(0, truncate(dir.file("a.plt").c_str(), 4096));
  int status = child.finish();
  EXPECT_EQ(1, status) << child.out << child.err;  // a file could not be opened
  EXPECT_EQ("", child.err);
  EXPECT_TRUE(std::regex_search(child.out, std::regex("\ra\\.plt +0 unit use\\. +[0-9:]{8}\n")))
      << child.out;
  EXPECT_NE(std::string::npos, child.out.find("\rb.plt cannot be opened.\n")) << child.out;
  EXPECT_TRUE(dir.exists("OUT000.PRN"));
}

TEST(Faults, InputFileUnlinkedWhileReadIsReadToItsEnd) {
  TempDir dir;
  std::string plot = longPlot();
  dir.write("a.plt", plot);
  ChildProcess child(QORDA_BIN, {"a.plt", "-PRINTER=1", "-OUTPUT=OUT.PRN"},
                     childOptions(dir, false));
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.waitUntil([&] { return child.out.find(" reading.") != std::string::npos; }));
  ASSERT_EQ(0, unlink(dir.file("a.plt").c_str()));
  EXPECT_EQ(0, child.finish()) << child.out << child.err;
  // The final PD of the file was still read: one unit.
  EXPECT_TRUE(std::regex_search(child.out, std::regex("\ra\\.plt +1 unit use\\. +[0-9:]{8}\n")))
      << child.out;
}

// The reader of the printer stream goes away mid-print (`| head`): the
// program ends as any filter does, without a word, but the terminal comes
// back as it was instead of staying in raw mode.
TEST(Faults, AReaderThatGoesAwayEndsTheProgramWithTheTerminalRestored) {
  TempDir dir;
  dir.write("a.plt", densePage(3000));
  ChildOptions options = childOptions(dir, true);
  ChildProcess child("/bin/sh",
                     {"-c", "(\"$0\" \"$@\" 2>err; echo $? > status) | head -c 10 > /dev/null",
                      QORDA_BIN, "a.plt", "-PRINTER=1", "-OUTPUT=-"},
                     options);
  ASSERT_TRUE(child.started());
  EXPECT_EQ(0, child.finish()) << child.out << child.err;
  EXPECT_EQ(std::to_string(128 + SIGPIPE) + "\n", dir.read("status"));
  EXPECT_EQ(std::string::npos, dir.read("err").find("qorda: ")) << dir.read("err");
  struct termios after;
  ASSERT_TRUE(child.terminalMode(after));
  EXPECT_EQ(child.terminalModeAtStart().c_lflag, after.c_lflag);
  EXPECT_EQ(child.terminalModeAtStart().c_iflag, after.c_iflag);
}

class InterruptedPrint : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedPrint, RestoresTheTerminalKeepsTheOutputAndSaysSo) {
  TempDir dir;
  dir.write("a.plt", densePage(3000));
  ChildProcess child(QORDA_BIN, {"a.plt", "-PRINTER=1", "-OUTPUT=OUT.PRN"},
                     childOptions(dir, true));
  ASSERT_TRUE(child.started());
  const std::string output = dir.file("OUT000.PRN");
  // Once part of the stream is on the disk, the signal comes mid-print.
  ASSERT_TRUE(child.waitUntil([&] { return fileSize(output) > 0; })) << child.out << child.err;
  struct termios during;
  ASSERT_TRUE(child.terminalMode(during));
  EXPECT_EQ(0u, during.c_lflag & ECHO) << "the print runs in raw mode";
  off_t written = fileSize(output);
  child.signal(GetParam());
  int status = child.finish();

  EXPECT_EQ(128 + GetParam(), status) << child.out << child.err;
  EXPECT_EQ("\nqorda: interrupted\n", child.err);
  EXPECT_FALSE(std::regex_search(child.out, kFinishedLine));
  EXPECT_GE(fileSize(output), written);
  struct termios after;
  ASSERT_TRUE(child.terminalMode(after));
  const struct termios& before = child.terminalModeAtStart();
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_cc[VMIN], after.c_cc[VMIN]);
}

INSTANTIATE_TEST_SUITE_P(Faults, InterruptedPrint, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                           return std::string(param_info.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
}  // namespace qorda

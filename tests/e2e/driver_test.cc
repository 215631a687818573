// The print program run as a user runs it, in a temporary directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RunOptions;
using testing::runProgram;
using testing::TempDir;

std::string zeroPad3(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), '0') + s;
}

const std::string kBanner = "HP-GL plotter file print out program ver 0.21(94/ 8/25)\n";

// Runs qorda in `dir` with the settings file looked for there too.
testing::RunResult qorda(const TempDir& dir, const std::vector<std::string>& args,
                         std::string input = "") {
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.input = std::move(input);
  return runProgram(QORDA_BIN, args, options);
}

TEST(Driver, NoArgumentShowsBannerAndUsageByteForByte) {
  TempDir dir;
  testing::RunResult r = qorda(dir, {});
  EXPECT_EQ(0, r.status);
  const std::string w = "\x81\x60";
  EXPECT_EQ(kBanner +
                "usage:\n"
                "  qorda filename [option]\n"
                "    option:\n"
                "      -PRINTER=n  0:CRT,1:ESC/P24(15),2:NM24(15),3:PR24(15),4:ESC/P48(15)\n"
                "      -PENi=n     i=1" +
                w + "8,n=1" + w +
                "16\n"
                "      -LINEi=n    i=1" +
                w + "8,n=$0000" + w +
                "$FFFF\n"
                "      -EMS=n      n=0:not use,1:use\n"
                "      -MAG=n      n=1.0" +
                w +
                "1000.0[%]\n"
                "      -OFFSETX=n  n=-1000.0" +
                w +
                "1000.0[mm]\n"
                "      -OFFSETY=n\n"
                "      -ADJUSTX=n  n=0.5" +
                w +
                "1.5\n"
                "      -ADJUSTY=n\n"
                "      -OUTPUT=file\n"
                "      =fname      qorda.cfg file name\n",
            r.out);
  EXPECT_FALSE(dir.exists("printer"));
}

TEST(Driver, UsageWaveDashIsConvertedOnUtf8Terminals) {
  TempDir dir;
  RunOptions options;
  options.env = {{"LC_ALL", "C.UTF-8"}};
  testing::RunResult r = runProgram(QORDA_BIN, {}, options);
  EXPECT_NE(std::string::npos, r.out.find("i=1\xe3\x80\x9c"
                                          "8"))
      << r.out;
}

TEST(Driver, MissingSettingsFileIsReportedAndTheRunGoesOn) {
  TempDir dir;
  dir.write("a.plt", "IN;");
  testing::RunResult r = qorda(dir, {"a.plt", "=my.cfg", "-OUTPUT=x.prn"});
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_EQ(kBanner + dir.path + "/my.cfg not found.\n",
            r.out.substr(0, kBanner.size() + dir.path.size() + 19));
  EXPECT_TRUE(dir.exists("x000.prn"));
}

TEST(Driver, EachInputFileGetsTheNextFreeNumberedOutputFile) {
  TempDir dir;
  dir.write("qorda.cfg", "PRINTER=1\r\n");
  dir.write("a.plt", "IN;");
  dir.write("b.plt", "IN;");
  dir.write("OUT000.PRN", "old");
  testing::RunResult r = qorda(dir, {"-OUTPUT=OUT.PRN", "*.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_NE(std::string::npos, r.out.find("\nOUT.PRN output\n"));
  EXPECT_EQ("old", dir.read("OUT000.PRN"));
  // Printer 1's start and end strings around the (empty) page.
  EXPECT_EQ(std::string("\x1b\x33\x18") + "\x0d\x1b\x32",
            dir.read("OUT001.PRN").substr(0, 3) +
                dir.read("OUT001.PRN").substr(dir.read("OUT001.PRN").size() - 3));
  EXPECT_TRUE(dir.exists("OUT002.PRN"));
  EXPECT_FALSE(dir.exists("OUT003.PRN"));

  testing::RunResult lf = qorda(dir, {"-OUTPUT=LF.PRN", "-LFEED=1", "a.plt"});
  std::string bytes = dir.read("LF000.PRN");
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ("\x0d\x0c\x0d\x1b\x32", bytes.substr(bytes.size() - 5));  // FFEED, then NORMAL
}

TEST(Driver, TheCounterGoesBeforeTheLastDotAndNeverIntoAFolderName) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("v1.2"));
  dir.write("a.plt", "IN;SP1;PD100,100;");
  testing::RunResult r =
      qorda(dir, {"a.plt", "a.plt", "-OUTPUT=v1.2/a.b.prn", "-IMAGE=286x192.5_lh.png"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_TRUE(dir.exists("v1.2/a.b000.prn"));
  EXPECT_TRUE(dir.exists("v1.2/a.b001.prn"));
  EXPECT_TRUE(dir.exists("286x192.5_lh000.png"));
  EXPECT_TRUE(dir.exists("286x192.5_lh001.png"));
  testing::RunResult bare = qorda(dir, {"a.plt", "-OUTPUT=v1.2/out"});
  ASSERT_EQ(0, bare.status) << bare.out << bare.err;
  EXPECT_TRUE(dir.exists("v1.2/out000"));
}

TEST(Driver, TheFileLineShowsNameCountAndTime) {
  TempDir dir;
  dir.write("a.plt", "IN;");
  dir.write("averylongname.plt", "IN;");
  testing::RunResult r = qorda(dir, {"-OUTPUT=o", "a.plt", "averylongname.plt"});
  EXPECT_NE(std::string::npos, r.out.find("\ra.plt         reading.")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\ra.plt           0 unit use.  [  0/  0]     0"));
  EXPECT_NE(std::string::npos, r.out.find("\ra.plt           0 unit use.  [  1/  1]     0"));
  // The time itself is the clock's (tested with a clock that ticks on
  // demand); here only its place and form.
  const std::string timeLine = "\ra.plt           0 unit use.         ";
  const size_t at = r.out.find(timeLine);
  ASSERT_NE(std::string::npos, at) << r.out;
  const std::string time = r.out.substr(at + timeLine.size(), 9);
  EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}\n"))) << time;
  EXPECT_NE(std::string::npos, r.out.find("\raverylongname.plt  reading."));
  EXPECT_NE(std::string::npos, r.out.find("\raverylongname.plt     0 unit use."));
}

TEST(Driver, MissingFilesAreReportedAndMakeTheStatusNonzero) {
  TempDir dir;
  dir.write("a.plt", "IN;");
  testing::RunResult r = qorda(dir, {"-OUTPUT=o", "none*.plt", "a.plt"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.out.find("none*.plt not found.\n"));
  EXPECT_TRUE(dir.exists("o000"));
  EXPECT_FALSE(dir.exists("o001"));
}

// A file that is plainly no plot is named for what it is, never told that
// -FULL=1 would draw "its commands".  The full language skips it and the
// run fails; the specified one prints its bytes as it always did.
TEST(Driver, AnImageOrACompressedFileIsNamedForWhatItIs) {
  TempDir dir;
  using namespace std::string_literals;
  // An image header whose bytes spell DR, AT and LO among others.
  dir.write("pic.png",
            "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x03\xe8"
            "DRATLO;PD100,100;"s);
  dir.write("a.hp.gz", "\x1f\x8b\x08\0\0\0\0\0\0\x03IN;PD1,1;"s);
  dir.write("a.plt", "IN;SP1;PD100,100;");
  testing::RunResult r = qorda(dir, {"-FULL=1", "-OUTPUT=f", "pic.png", "a.hp.gz", "a.plt"});
  EXPECT_EQ(1, r.status) << r.out << r.err;
  EXPECT_NE(std::string::npos,
            r.out.find("\rpic.png is a PNG image, not an HP-GL plot; skipped.\n"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\ra.hp.gz is gzip-compressed, not an HP-GL plot; "
                                          "skipped (zcat a.hp.gz | qorda - prints it).\n"))
      << r.out;
  // Only the plot got a file.
  EXPECT_TRUE(dir.exists("f000"));
  EXPECT_FALSE(dir.exists("f001"));

  r = qorda(dir, {"-OUTPUT=s", "pic.png"});
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_TRUE(dir.exists("s000"));
  EXPECT_NE(std::string::npos, r.out.find(" unit use. ")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("pic.png is a PNG image, not an HP-GL plot.\n")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("-FULL=1 draws")) << r.out;
}

TEST(Driver, AnAbsolutePathIsAFileNotAnOption) {
  TempDir dir;
  dir.write("a.plt", "IN;");
  testing::RunResult r = qorda(dir, {"-OUTPUT=o", dir.file("a.plt")});
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_TRUE(dir.exists("o000"));
}

TEST(Driver, EscStopsReadingAtTheNextMultipleOf200) {
  TempDir dir;
  std::string file;
  for (int i = 0; i < 1000; ++i) file += "PA1,1;";
  dir.write("big.plt", file);
  testing::RunResult r = qorda(dir, {"-OUTPUT=o", "big.plt", "big.plt"}, "\x1b");
  EXPECT_EQ(0, r.status);
  // One progress figure, then the stop: no band sent, no second file.
  std::string figure = std::string(9, ' ') + "0" + std::string(10, '\b');
  EXPECT_NE(std::string::npos, r.out.find(figure));
  EXPECT_EQ(std::string::npos, r.out.find(figure + figure));
  EXPECT_EQ(std::string::npos, r.out.find("[  1/"));
  EXPECT_EQ(std::string::npos, r.out.find("00:00:"));
  EXPECT_EQ("\x1b\x33\x18", dir.read("o000"));  // BIT went out before the stop
  EXPECT_FALSE(dir.exists("o001"));
}

TEST(Driver, ScreenOutputWaitsForAKeyButNotOnClosedInput) {
  TempDir dir;
  testing::RunResult r = qorda(dir, {"-PRINTER=0"});
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos, r.out.find("CRT output\n"));
  EXPECT_NE(std::string::npos, r.out.find("\rPush any key.\n"));
}

TEST(Driver, TheBuiltExecutableHoldsThePrinterTableMarkerOnce) {
  TempDir dir;
  std::string exe;
  {
    std::ifstream in(QORDA_BIN, std::ios::binary);
    exe.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string marker = std::string("QORDA") + " PRIN";
  size_t first = exe.find(marker);
  ASSERT_NE(std::string::npos, first);
  EXPECT_EQ(std::string::npos, exe.find(marker, first + 1));
  EXPECT_EQ(10, exe[first - 1]);
}

// Runs started at once with the same output and image names: each claims
// numbers of its own, and every file holds one whole run's bytes, the same
// as a run alone.
TEST(Driver, RunsAtOnceEachClaimTheirOwnOutputAndImageNumbers) {
  for (int runs : {2, 20}) {
    SCOPED_TRACE(runs);
    TempDir dir;
    dir.write("qorda.cfg", "PRINTER=1\r\n");
    dir.write("a.plt", "IN;SP1;PA0,0;PD4000,3000,0,3000,4000,0;PU;CI800;");
    const std::vector<std::string> args = {"-OUTPUT=o.prn", "-IMAGE=i.png", "a.plt"};
    testing::RunResult alone = qorda(dir, {"-OUTPUT=alone.prn", "-IMAGE=alone.png", "a.plt"});
    ASSERT_EQ(0, alone.status) << alone.out << alone.err;
    const std::string stream = dir.read("alone000.prn");
    const std::string image = dir.read("alone000.png");
    ASSERT_GT(stream.size(), 100u);

    std::vector<std::unique_ptr<testing::ChildProcess>> children;
    for (int i = 0; i < runs; ++i) {
      children.push_back(std::make_unique<testing::ChildProcess>(
          QORDA_BIN, args, testing::qordaInDirectory(dir.path)));
    }
    for (auto& child : children) {
      child->closeInput();
      EXPECT_EQ(0, child->finish()) << child->out << child->err;
    }
    for (int i = 0; i < runs; ++i) {
      std::string n = zeroPad3(i);
      EXPECT_EQ(stream, dir.read("o" + n + ".prn")) << n;
      EXPECT_EQ(image, dir.read("i" + n + ".png")) << n;
    }
    EXPECT_FALSE(dir.exists("o" + zeroPad3(runs) + ".prn"));
  }
}

// An endless settings file (here /dev/zero) is read up to the limit of a
// whole-file read and ends the run with one line naming it.
TEST(Driver, AnEndlessSettingsFileEndsWithOneLine) {
  TempDir dir;
  ASSERT_EQ(0, ::symlink("/dev/zero", dir.file("zero.cfg").c_str()));
  dir.write("a.plt", "IN;");
  testing::RunResult r = qorda(dir, {"=zero.cfg", "-OUTPUT=x.prn", "a.plt"});
  EXPECT_EQ(27, r.status);
  EXPECT_EQ("\nqorda: read " + dir.path + "/zero.cfg: File too large (error 27)\n", r.err);
  EXPECT_FALSE(dir.exists("x000.prn"));
}

// More matches than the list holds: the first 1000 are run, the line says
// so, and the run is not a success.
TEST(Driver, MoreThanAThousandMatchesRunTheFirstAndExitWithOne) {
  TempDir dir;
  dir.write("qorda.cfg", "PRINTER=1\r\n");
  for (int i = 0; i < 1002; ++i) dir.write("f" + std::to_string(10000 + i) + ".plt", "IN;");
  testing::RunResult r = qorda(dir, {"f*.plt"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.out.find("f*.plt: only the first 1000 of 1002 files are run.\n"));
  EXPECT_NE(std::string::npos, r.out.find("f10999.plt"));
  EXPECT_EQ(std::string::npos, r.out.find("f11000.plt"));
}

}  // namespace
}  // namespace qorda

// The full language (FULL=1) from outside: a drawing around the origin
// printed whole, pages to their own files, the hint of FULL=0, and the
// real plot files that ship with hp2xx read to their end.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RunOptions;
using testing::runProgram;
using testing::RunResult;
using testing::TempDir;

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

TEST(FullLanguage, ADrawingAroundTheOriginPrintsWhole) {
  TempDir dir;
  dir.write("plot.plt", "IN;SP1;PU-400,-400;PD400,-400,400,400,-400,400,-400,-400;");
  RunResult r = runProgram(QORDA_BIN,
                           {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "-DUMPUNITS=1", "plot.plt"},
                           testing::qordaInDirectory(dir.path));
  ASSERT_EQ(0, r.status) << r.out << r.err;
  // 180 dots per inch: the 800 units of a side are 141.7 dots; the lowest
  // row and column, -70.9, are moved to the page's edge (+71).  The side
  // at row 141 starts in band 1 (141 - 9 rows of pen margin).
  EXPECT_EQ(
      "0 4 0000 0 0 141 0 3\n"
      "0 3 0000 141 0 141 141 1\n"
      "0 1 0000 0 141 0 0 -1\n"
      "1 2 0000 141 141 0 141 -1\n",
      r.err);
  EXPECT_NE(std::string::npos, r.out.find("4 unit use.")) << r.out;
}

TEST(FullLanguage, EachPageGoesToItsOwnFile) {
  TempDir dir;
  dir.write("plot.plt", "IN;SP1;PD100,0;PG;PU0,0;PD0,100;PG;SP0;");
  RunResult r = runProgram(QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "plot.plt"},
                           testing::qordaInDirectory(dir.path));
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_TRUE(exists(dir.file("out000.prn")));
  EXPECT_TRUE(exists(dir.file("out001.prn")));
  EXPECT_FALSE(exists(dir.file("out002.prn")));  // the PG after the last drawing opens no page
  EXPECT_NE(std::string::npos, r.out.find("plot.plt 2/2")) << r.out;
  // The file's line: both pages' units, the time, the page count.
  EXPECT_TRUE(std::regex_search(r.out, std::regex("2 unit use\\.         00:00:0[0-9]  2 pages\n")))
      << r.out;
}

// Lines of a PW width and fills are kept beside the units: the status line
// and the file's line count them, so a drawing made of them is not "0".
TEST(FullLanguage, WideLinesAndFillsAreCountedInUse) {
  TempDir dir;
  dir.write("plot.plt", "IN;SP1;PW1;PD1000,0,1000,1000;PU;RA2000,2000;SP0;");
  RunResult r = runProgram(QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "plot.plt"},
                           testing::qordaInDirectory(dir.path));
  ASSERT_EQ(0, r.status) << r.out << r.err;
  std::smatch done;
  ASSERT_TRUE(std::regex_search(r.out, done, std::regex("plot.plt +([0-9]+) unit use\\. +00:")))
      << r.out;
  EXPECT_EQ(2, std::stoi(done[1])) << r.out;  // the wide polyline and the fill
}

TEST(FullLanguage, ADrawingWiderThanThePrintLineSaysSo) {
  TempDir dir;
  dir.write("plot.plt", "IN;SP1;PD0,1000;");  // 1000 units across: 178 dots
  RunResult r =
      runProgram(QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-MAXDOT=100", "-OUTPUT=out.prn", "plot.plt"},
                 testing::qordaInDirectory(dir.path));
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_NE(std::string::npos,
            r.out.find("\nplot.plt: the drawing is 178 dots wide, the print line 100: the "
                       "rest is cut.\n"))
      << r.out;
}

TEST(FullLanguage, TheSpecifiedSetNamesWhatOnlyTheFullLanguageDraws) {
  TempDir dir;
  dir.write("plot.plt", "IN;SC0,1,0,1;PW0.5;SC;FT1;PW;PD10,10;");
  RunOptions options = testing::qordaInDirectory(dir.path);
  RunResult r = runProgram(QORDA_BIN, {"-PRINTER=1", "-OUTPUT=out.prn", "plot.plt"}, options);
  ASSERT_EQ(0, r.status) << r.out << r.err;
  const std::string hint = "plot.plt uses SC, PW, FT: -FULL=1 draws them.\n";
  ASSERT_GE(r.out.size(), hint.size()) << r.out;
  // The last line of the run, after the file's done line.
  EXPECT_EQ(hint, r.out.substr(r.out.size() - hint.size())) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex(" unit use\\.         00:00:0[0-9]\n" + hint)))
      << r.out;

  r = runProgram(QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "plot.plt"}, options);
  EXPECT_EQ(std::string::npos, r.out.find("FULL=1")) << r.out;

  dir.write("plain.plt", "IN;SP1;PD10,10;");
  r = runProgram(QORDA_BIN, {"-PRINTER=1", "-OUTPUT=out.prn", "plain.plt"}, options);
  EXPECT_EQ(std::string::npos, r.out.find("FULL=1")) << r.out;
}

// The drawings that ship with hp2xx (CAD output, plotter drivers, a
// plotter manual's examples) are read to their end and printed.
TEST(FullLanguage, TheHp2xxTestFilesPrintToTheirEnd) {
  const std::string tests = "/usr/share/doc/hp2xx/hp-tests";
  DIR* d = ::opendir(tests.c_str());
  if (d == nullptr) GTEST_SKIP() << tests << " is not installed";
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name[0] == '.' || name == "readme" || name.find(".eps") != std::string::npos) continue;
    names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 30u);
  TempDir dir;
  RunOptions options = testing::qordaInDirectory(dir.path);
  for (const std::string& name : names) {
    std::string plot = tests + "/" + name;
    if (name.size() > 3 && name.substr(name.size() - 3) == ".gz") {
      RunOptions gunzip;
      gunzip.searchPath = true;
      RunResult unpacked = runProgram("gzip", {"-dc", plot}, gunzip);
      ASSERT_EQ(0, unpacked.status) << name << "\n" << unpacked.err;
      const std::string unpackedName = name.substr(0, name.size() - 3);
      dir.write(unpackedName, unpacked.out);
      plot = dir.file(unpackedName);
    }
    RunResult r = runProgram(
        QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "-IMAGE=page.png", plot}, options);
    EXPECT_EQ(0, r.status) << name << "\n" << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find(" unit use. ")) << name << "\n" << r.out;
    EXPECT_EQ("", r.err) << name;
  }
}

}  // namespace
}  // namespace qorda

// The unit store in expanded memory, seen from the command line: the
// capacity line, the fallback to main memory, and drawings larger than
// main memory holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// Runs qorda in `dir`; `pages` is QORDA_EMS_PAGES (empty: unset, the default).
RunResult qorda(const TempDir& dir, const std::vector<std::string>& args,
                const std::string& pages = "") {
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.env.push_back({"QORDA_EMS_PAGES", pages});
  return runProgram(QORDA_BIN, args, options);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// `count` short lines in the lower half of the page (rows from x 0 to
// 5000, columns from y 0 to 3000), then `marks` long lines in the upper
// half where nothing else is drawn.  Both halves span the same rows, so
// the page has the same bands whichever lines are kept.
std::string generatedDrawing(int count, int marks) {
  std::string plot = "IN;IW0,0,6000,8000;SP1;";
  for (int i = 0; i < count; ++i) {
    int x = (i * 37) % 5000;
    int y = (i * 53) % 3000;
    plot += "PU" + std::to_string(x) + "," + std::to_string(y) + ";PD" + std::to_string(x + 20) +
            "," + std::to_string(y + 20) + ";";
  }
  for (int k = 0; k < marks; ++k) {
    plot += "PU" + std::to_string(500 * k) + ",6000;PD" + std::to_string(500 * k + 400) + ",7000;";
  }
  return plot + "PU;SP0;";
}

int lineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The part of the unit-use line after the file name's blanks.
std::string unitUse(int count) { return " " + std::to_string(count) + " unit use."; }

TEST(ExpandedMemoryRun, CapacityLineAndSilentFallback) {
  TempDir dir;
  dir.write("a.plt", "IN;");
  struct Case {
    std::vector<std::string> args;
    std::string pages;
    std::string line;  // the capacity line, whole
  };
  const Case cases[] = {
      // The default manager: 2048 pages of 16 KB.
      {{"-OUTPUT=o", "a.plt"}, "", "\n2396745 units acquired on EMS memory.\n"},
      {{"-OUTPUT=o", "a.plt"}, "1", "\n 1170 units acquired on EMS memory.\n"},
      // Not wanted, or no manager: main memory without a word about it.
      {{"-OUTPUT=o", "-EMS=0", "a.plt"}, "", "\n16000 units acquired on main memory.\n"},
      {{"-OUTPUT=o", "a.plt"}, "0", "\n16000 units acquired on main memory.\n"},
  };
  for (const Case& c : cases) {
    RunResult r = qorda(dir, c.args, c.pages);
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, c.line)) << c.pages << "\n" << r.out;
    EXPECT_EQ(r.out.find(" units acquired on "), r.out.rfind(" units acquired on ")) << r.out;
    EXPECT_FALSE(contains(r.out, "EMS error")) << r.out;  // the release went through
    EXPECT_EQ("", r.err);
  }
}

TEST(ExpandedMemoryRun, SmallDrawingPrintsTheSameFromEitherStore) {
  TempDir dir;
  std::string arcs = "IN;SP1;";
  for (int i = 0; i < 300; ++i) {
    int x = 500 + (i * 97) % 9000, y = 500 + (i * 61) % 6000;
    arcs += "PA" + std::to_string(x) + "," + std::to_string(y) + ";CI" +
            std::to_string(50 + i % 400) + ";AA" + std::to_string(x + 100) + "," +
            std::to_string(y) + "," + std::to_string(i - 150) + ";";
  }
  dir.write("arcs.plt", arcs + generatedDrawing(3000, 5).substr(3));
  std::ifstream sample(QORDA_SOURCE_DIR "/samples/sample.plt", std::ios::binary);
  dir.write("sample.plt", std::string(std::istreambuf_iterator<char>(sample), {}));

  for (const char* printer : {"-PRINTER=1", "-PRINTER=4"}) {
    for (const char* file : {"arcs.plt", "sample.plt"}) {
      RunResult ems = qorda(dir, {printer, "-OUTPUT=e.prn", "-EMS=1", file});
      RunResult main = qorda(dir, {printer, "-OUTPUT=m.prn", "-EMS=0", file});
      ASSERT_EQ(0, ems.status) << ems.out << ems.err;
      ASSERT_EQ(0, main.status) << main.out << main.err;
      ASSERT_TRUE(contains(ems.out, "units acquired on EMS memory.")) << ems.out;
      EXPECT_FALSE(contains(ems.out, " 0 unit use.")) << file << ": nothing was stored\n"
                                                      << ems.out;
      std::string emsBytes = dir.read("e000.prn");
      EXPECT_FALSE(emsBytes.empty());
      EXPECT_TRUE(emsBytes == dir.read("m000.prn")) << printer << " " << file;
      std::filesystem::remove(dir.file("e000.prn"));
      std::filesystem::remove(dir.file("m000.prn"));
    }
  }
}

TEST(ExpandedMemoryRun, LargeDrawingKeepsEveryUnitOnlyInExpandedMemory) {
  TempDir dir;
  const int kLines = 200000;
  const int kMarks = 10;
  dir.write("big.plt", generatedDrawing(kLines - kMarks, kMarks));
  dir.write("front.plt", generatedDrawing(kLines - kMarks, 0));
  dir.write("kept.plt", generatedDrawing(16000, 0));

  RunResult ems = qorda(dir, {"-OUTPUT=e.prn", "big.plt"});
  ASSERT_EQ(0, ems.status) << ems.err;
  EXPECT_TRUE(contains(ems.out, unitUse(kLines))) << ems.out.substr(0, 400);
  EXPECT_FALSE(contains(ems.out, "dropped"));
  EXPECT_FALSE(contains(ems.out, "error"));

  RunResult main = qorda(dir, {"-OUTPUT=m.prn", "-EMS=0", "big.plt"});
  ASSERT_EQ(0, main.status) << main.err;
  EXPECT_TRUE(contains(main.out, unitUse(16000))) << main.out.substr(0, 400);
  EXPECT_TRUE(contains(main.out, std::to_string(kLines - 16000) + " units dropped")) << main.out;
  // The line after it says what holds the whole drawing.
  EXPECT_TRUE(contains(main.out,
                       "\n-EMS=1 and QORDA_EMS_PAGES=171 (pages of 16 KB) give the store "
                       "room for the drawing's 200000 units.\n"))
      << main.out;

  // The last lines of the file reach the page only from expanded memory;
  // main memory prints what its first 16000 units hold.
  ASSERT_EQ(0, qorda(dir, {"-OUTPUT=f.prn", "front.plt"}).status);
  ASSERT_EQ(0, qorda(dir, {"-OUTPUT=k.prn", "kept.plt"}).status);
  std::string emsBytes = dir.read("e000.prn");
  EXPECT_FALSE(emsBytes == dir.read("f000.prn")) << "the marks are missing";
  EXPECT_TRUE(dir.read("m000.prn") == dir.read("k000.prn"));
}

TEST(ExpandedMemoryRun, EveryStoredUnitIsReadBackFromExpandedMemory) {
  TempDir dir;
  dir.write("big.plt", generatedDrawing(19990, 10));
  RunResult r = qorda(dir, {"-OUTPUT=o", "-DUMPUNITS=1", "big.plt"});
  ASSERT_EQ(0, r.status);
  EXPECT_EQ(20000, lineCount(r.err));
  RunResult main = qorda(dir, {"-OUTPUT=o", "-DUMPUNITS=1", "-EMS=0", "big.plt"});
  EXPECT_EQ(16000, lineCount(main.err));
}

}  // namespace
}  // namespace qorda

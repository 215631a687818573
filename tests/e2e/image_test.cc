// Page images (IMAGE=name.png): the page as it is rendered, checked against
// the printer stream of the same run, by hand-derived dots, and for their
// names, their sizes and the pages that have none.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/png_read.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::PngPicture;
using testing::readPng;
using testing::RunOptions;
using testing::runProgram;
using testing::TempDir;

testing::RunResult qorda(const TempDir& dir, const std::vector<std::string>& args,
                         const std::string& input = "") {
  RunOptions options = testing::qordaInDirectory(dir.path);
  options.env.insert(options.env.end(), {{"DISPLAY", ""}, {"QORDA_SCREENSHOT", ""}});
  options.input = input;
  return runProgram(QORDA_BIN, args, options);
}

// The dots of an ESC/P24(15) stream (printer 1): ESC 3 18h first, then per
// pass of 24 rows SEND runs (ESC * 27h, width in dots low byte first, three
// bytes a column, top row in bit 7) and SKIPs (ESC \, width), ended by CR
// LF; CR ESC 2 at the end.
struct PrintedDots {
  bool ok = false;
  std::string error;
  int passes = 0;
  std::vector<std::vector<bool>> rows;  // rows x 2448 columns

  bool dot(size_t x, size_t y) const { return y < rows.size() && x < rows[y].size() && rows[y][x]; }
};

// `rowsPerPass` is the printer's VSIZE: a column is (rows + 7) / 8 bytes.
PrintedDots decodeEscP24(const std::string& b, size_t rowsPerPass = 24) {
  PrintedDots d;
  const size_t columnBytes = (rowsPerPass + 7) / 8;
  constexpr size_t kWidth = 2448;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  if (b.compare(0, 3, "\x1b\x33\x18") != 0) {
    d.error = "no start string";
    return d;
  }
  size_t pos = 3;
  size_t x = 0;
  auto passRows = [&]() {
    size_t top = static_cast<size_t>(d.passes) * rowsPerPass;
    if (d.rows.size() < top + rowsPerPass)
      d.rows.resize(top + rowsPerPass, std::vector<bool>(kWidth));
    return top;
  };
  while (pos < b.size()) {
    if (b.compare(pos, 3, "\x1b*\x27") == 0 && pos + 5 <= b.size()) {
      size_t n = byte(pos + 3) | size_t{byte(pos + 4)} << 8;
      pos += 5;
      size_t top = passRows();
      for (size_t c = 0; c < n; ++c, ++x) {
        for (size_t q = 0; q < columnBytes; ++q, ++pos) {
          for (size_t i = 0; i < 8 && 8 * q + i < rowsPerPass; ++i) {
            if (pos < b.size() && (byte(pos) & (0x80 >> i)) && x < kWidth)
              d.rows[top + 8 * q + i][x] = true;
          }
        }
      }
    } else if (b.compare(pos, 2, "\x1b\\") == 0 && pos + 4 <= b.size()) {
      x += byte(pos + 2) | size_t{byte(pos + 3)} << 8;
      pos += 4;
    } else if (b.compare(pos, 2, "\r\n") == 0) {
      passRows();
      ++d.passes;
      x = 0;
      pos += 2;
    } else if (b.compare(pos, std::string::npos, "\r\x1b\x32") == 0) {
      d.ok = true;
      break;
    } else {
      d.error = "unexpected byte at " + std::to_string(pos);
      break;
    }
  }
  d.rows.resize(static_cast<size_t>(d.passes) * rowsPerPass);
  return d;
}

// The image holds exactly the dots the printer was sent, row for row.
void expectImageIsThePrintedPage(const PngPicture& image, const PrintedDots& printed,
                                 uint32_t rowsPerPass = 24) {
  ASSERT_TRUE(printed.ok) << printed.error;
  ASSERT_EQ(2448u, image.width);
  ASSERT_EQ(static_cast<uint32_t>(printed.passes) * rowsPerPass, image.height);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      ASSERT_EQ(printed.dot(x, y), image.black(x, y)) << "dot " << x << "," << y;
    }
  }
}

// At 180 dots per inch a plotter unit is 0.17717 dots.
//  - a line from (0, 0) to (1000, 400): rows 0 to 177, columns 0 to 70;
//  - a circle about (2000, 2000) of radius 500: centre row and column 354,
//    radius 88 dots;
//  - a dashed line (pattern 3 alternating) along row 531, columns 17 to 354;
//  - a label below it.
const std::string kDrawing =
    "IN;SP1;PU0,0;PD1000,400;"
    "PU;PA2000,2000;CI500;"
    "LT2,4;PU3000,100;PD3000,2000;LT;"
    "PU3500,200;LBAB\x03;";

TEST(PageImage, APrintedPageIsExactlyTheBandsSentToThePrinter) {
  TempDir dir;
  dir.write("draw.plt", kDrawing);
  testing::RunResult r = qorda(
      dir, {"-PRINTER=1", "-LINE3=$55555555", "-OUTPUT=page.prn", "-IMAGE=page.png", "draw.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  PngPicture image = readPng(dir.file("page000.png"));
  ASSERT_TRUE(image.ok) << image.error;
  EXPECT_EQ(1, image.bitDepth);
  EXPECT_EQ(0, image.colourType);
  ASSERT_TRUE(image.hasPhys);
  EXPECT_EQ(1, image.physUnit);
  EXPECT_EQ(static_cast<uint32_t>(std::lround(180 / 0.0254)), image.physX);
  EXPECT_EQ(image.physX, image.physY);

  EXPECT_TRUE(image.black(0, 0));
  EXPECT_TRUE(image.black(70, 177));
  EXPECT_FALSE(image.black(71, 178));
  // Across the circle's centre row only its two sides are drawn.
  for (uint32_t x = 354 - 84; x <= 354 + 84; ++x) EXPECT_FALSE(image.black(x, 354)) << x;
  EXPECT_TRUE(image.black(354 + 88, 354) || image.black(354 + 87, 354) ||
              image.black(354 + 89, 354));
  EXPECT_TRUE(image.black(354 - 88, 354) || image.black(354 - 87, 354) ||
              image.black(354 - 89, 354));
  int dashDots = 0;
  for (uint32_t x = 17; x <= 354; ++x) dashDots += image.black(x, 531);
  EXPECT_GT(dashDots, 17);
  EXPECT_LT(dashDots, 354 - 17);

  expectImageIsThePrintedPage(image, decodeEscP24(dir.read("page000.prn")));
}

// A table patched by hand (not by qordac, which refuses it) with VSIZE 0
// for printer 1: the program prints with one row a pass, and the image
// holds exactly those rows, not whole bands.
TEST(PageImage, APatchedTableWithNoPinsPrintsAndImagesTheSameRows) {
  TempDir dir;
  std::filesystem::copy_file(QORDA_BIN, dir.file("qorda"));
  std::string program = dir.read("qorda");
  const size_t marker = program.find("QORDA PRIN");
  ASSERT_NE(std::string::npos, marker);
  ASSERT_EQ(std::string::npos, program.find("QORDA PRIN", marker + 1));
  const size_t vSize = marker + 11 + 31;  // printer 1's VSIZE, low byte first
  ASSERT_EQ(24, program[vSize]);
  program[vSize] = 0;
  program[vSize + 1] = 0;
  dir.write("qorda", program);  // keeps the copy's permissions
  dir.write("draw.plt", kDrawing);
  RunOptions options = testing::qordaInDirectory(dir.path);
  testing::RunResult r =
      runProgram(dir.file("qorda"),
                 {"-PRINTER=1", "-OUTPUT=page.prn", "-IMAGE=page.png", "draw.plt"}, options);
  ASSERT_EQ(0, r.status) << r.out << r.err;
  PngPicture image = readPng(dir.file("page000.png"));
  ASSERT_TRUE(image.ok) << image.error;
  PrintedDots printed = decodeEscP24(dir.read("page000.prn"), 1);
  expectImageIsThePrintedPage(image, printed, 1);
  // The page ends a few rows below the drawing, mid-band.
  EXPECT_NE(0u, image.height % 96);
  EXPECT_TRUE(image.black(0, 0));
}

TEST(PageImage, TheBundledSampleAndItsImageAgree) {
  TempDir dir;
  std::filesystem::copy_file(std::string(QORDA_SOURCE_DIR) + "/samples/sample.plt",
                             dir.file("sample.plt"));
  std::filesystem::create_directory(dir.file("out"));
  // The README's main job.
  testing::RunResult r =
      qorda(dir, {"sample.plt", "-OUTPUT=out/sample.prn", "-IMAGE=out/sample.png"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  PngPicture image = readPng(dir.file("out/sample000.png"));
  ASSERT_TRUE(image.ok) << image.error;
  expectImageIsThePrintedPage(image, decodeEscP24(dir.read("out/sample000.prn")));
  int black = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) black += image.black(x, y);
  }
  EXPECT_GT(black, 10000);
}

TEST(PageImage, EachFileTakesTheNextFreeNumberInTheNamedDirectory) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("Sub"));
  dir.write("a.plt", "IN;PU0,0;PD100,0;");
  dir.write("b.plt", "IN;PU0,0;PD200,0;");
  dir.write("Sub/Img000.PNG", "old");
  testing::RunResult r = qorda(dir, {"-OUTPUT=o.prn", "-IMAGE=Sub/Img.PNG", "a.plt", "b.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  // The images count on their own: the output files start at 000.
  EXPECT_TRUE(dir.exists("o000.prn"));
  EXPECT_TRUE(dir.exists("o001.prn"));
  EXPECT_EQ("old", dir.read("Sub/Img000.PNG"));
  PngPicture a = readPng(dir.file("Sub/Img001.PNG"));
  PngPicture b = readPng(dir.file("Sub/Img002.PNG"));
  ASSERT_TRUE(a.ok) << a.error;
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_TRUE(a.black(0, 17));  // 100 units: row 17
  EXPECT_FALSE(a.black(0, 18));
  EXPECT_TRUE(b.black(0, 35));  // 200 units: row 35
  EXPECT_FALSE(dir.exists("Sub/Img003.PNG"));
  EXPECT_FALSE(dir.exists("sub/img001.png"));
}

TEST(PageImage, APageWithoutRowsGetsNoImageAndOneLine) {
  TempDir dir;
  // The window's far edge in x lies 5000 units before its near one.
  dir.write("back.plt", "IN;IW5000,0,0,5000;");
  testing::RunResult r = qorda(dir, {"-OUTPUT=o.prn", "-IMAGE=none.png", "back.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  EXPECT_FALSE(dir.exists("none000.png"));
  EXPECT_NE(std::string::npos, r.out.find("\nNo page image of back.plt: the page has no rows.\n"))
      << r.out;
}

TEST(PageImage, AfterAStopTheImageIsAValidPngOfTheRowsSent) {
  TempDir dir;
  dir.write("a.plt", "IN;PU0,0;PD1000,0;");
  testing::RunResult r = qorda(dir, {"-OUTPUT=o.prn", "-IMAGE=s.png", "a.plt"}, "\x1b");
  ASSERT_EQ(0, r.status) << r.out << r.err;
  PngPicture image = readPng(dir.file("s000.png"));
  ASSERT_TRUE(image.ok) << image.error;
  // Stopped before the first band went out: nothing was sent, nothing drawn.
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) ASSERT_FALSE(image.black(x, y)) << x << "," << y;
  }
}

TEST(PageImage, TheScreenPageIsFiveThousandOneHundredAndTwentyDotsWide) {
  TempDir dir;
  dir.write("a.plt", "IN;PU0,0;PD0,60000;");
  testing::RunResult r = qorda(dir, {"-PRINTER=0", "-IMAGE=crt.png", "a.plt"});
  ASSERT_EQ(0, r.status) << r.out << r.err;
  PngPicture image = readPng(dir.file("crt000.png"));
  ASSERT_TRUE(image.ok) << image.error;
  EXPECT_EQ(5120u, image.width);
  EXPECT_EQ(static_cast<uint32_t>(std::lround(77.4 / 0.0254)), image.physX);
  EXPECT_TRUE(image.black(4570, 0));  // 60000 units at 77.4 dots per inch
}

}  // namespace
}  // namespace qorda

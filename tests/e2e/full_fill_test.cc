// Fills of the full language from outside: a plot file of each kind of
// area printed with FULL=1, and the page image's dots worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "testing/png_read.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::PngPicture;
using testing::readPng;
using testing::RunResult;
using testing::TempDir;

// At 180 dots per inch 1016 plotter units are 180 dots: rows from x,
// columns from y.  A dot is set when its centre lies inside the area, the
// lower row and column of the boundary counting as inside.
constexpr const char* kFills =
    "IN;SP1;"
    // Solid, rows 0..179 by columns 0..89.
    "PA0,0;RA1016,508;"
    // Hatched along y every 45 rows through the anchor (0,0), 0.3 mm (2.1
    // dots) wide: rows 44, 45 and 46 mod 45, columns 180..359.
    "FT3,254,90;PA0,1016;RA1016,2032;"
    // Shaded 50%, columns 450..539.
    "FT10,50;PA0,2540;RA1016,3048;"
    // A square with a square hole, even-odd: rows 225..404 by columns
    // 0..179 less rows 270..359 by columns 45..134.
    "FT1;PA1270,0;PM0;PD2286,0,2286,1016,1270,1016,1270,0;PM1;"
    "PU1524,254;PD2032,254,2032,762,1524,762,1524,254;PM2;FP;"
    // An edged rectangle with the one-dot pen: rows 0..180 and columns
    // 630..720, both ends drawn.
    "PU;PA0,3556;EA1016,4064;"
    // A quarter wedge of radius 90 dots about row 315, column 450.
    "PA1778,2540;WG508,0,90;";

class FullFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("fills.plt", kFills);
    RunResult r = testing::runProgram(
        QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "-IMAGE=page.png", "fills.plt"},
        testing::qordaInDirectory(dir.path));
    ASSERT_EQ(0, r.status) << r.out << r.err;
    image = readPng(dir.file("page000.png"));
    ASSERT_TRUE(image.ok) << image.error;
  }

  bool black(int row, int column) const {
    return image.black(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
  }

  TempDir dir;
  PngPicture image;
};

TEST_F(FullFillTest, SolidHatchedAndShadedRectangles) {
  ASSERT_GE(image.height, 406u);
  for (int row = 0; row <= 181; ++row) {
    for (int column = 0; column <= 91; ++column)
      ASSERT_EQ(row < 180 && column < 90, black(row, column)) << row << "," << column;
    for (int column = 178; column <= 361; ++column) {
      const bool line = row < 180 && column >= 180 && column < 360 &&
                        (row % 45 == 44 || row % 45 == 0 || row % 45 == 1);
      ASSERT_EQ(line, black(row, column)) << row << "," << column;
    }
  }
  // Half the dots, none beside another along a row or a column.
  int shaded = 0;
  for (int row = 0; row < 180; ++row) {
    for (int column = 450; column < 540; ++column) {
      shaded += black(row, column);
      const bool right = column + 1 < 540 ? black(row, column + 1) : !black(row, column);
      const bool below = row + 1 < 180 ? black(row + 1, column) : !black(row, column);
      ASSERT_NE(black(row, column), right) << row << "," << column;
      ASSERT_NE(black(row, column), below) << row << "," << column;
    }
  }
  EXPECT_EQ(180 * 90 / 2, shaded);
  EXPECT_FALSE(black(180, 450));
}

TEST_F(FullFillTest, PolygonWithAHoleAndAnEdgedRectangle) {
  for (int row = 223; row <= 406; ++row) {
    for (int column = 0; column <= 181; ++column) {
      const bool outer = row >= 225 && row < 405 && column < 180;
      const bool hole = row >= 270 && row < 360 && column >= 45 && column < 135;
      ASSERT_EQ(outer && !hole, black(row, column)) << row << "," << column;
    }
  }
  for (int row = 0; row <= 181; ++row) {
    for (int column = 629; column <= 721; ++column) {
      const bool edge = (row == 0 || row == 180) ? column >= 630 && column <= 720
                                                 : row < 180 && (column == 630 || column == 720);
      ASSERT_EQ(edge, black(row, column)) << row << "," << column;
    }
  }
}

TEST_F(FullFillTest, AWedgeIsItsSectorOfTheCircle) {
  int dots = 0;
  for (int row = 300; row <= 420; ++row) {
    for (int column = 440; column <= 560; ++column) {
      const int dr = row - 315, dc = column - 450;
      const bool outside = dr < 0 || dc < 0 || dr * dr + dc * dc > 90 * 90;
      const bool inside = dr >= 1 && dc >= 1 && dr * dr + dc * dc < 88 * 88;
      if (outside) {
        ASSERT_FALSE(black(row, column)) << row << "," << column;
      } else if (inside) {
        ASSERT_TRUE(black(row, column)) << row << "," << column;
      }
      dots += black(row, column);
    }
  }
  // A quarter of pi 90 squared is 6362; the dots on its two straight
  // sides add some 90, the five-degree chords take off some 10.
  EXPECT_GE(dots, 6400);
  EXPECT_LE(dots, 6480);
}

}  // namespace
}  // namespace qorda

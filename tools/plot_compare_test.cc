/*
 * Checks the picture comparison, the turn of a plotter's picture and the bitmap reader on small
 * inputs whose right answers follow from how they are built. The comparison tests draw one figure
 * moved, scaled, widened or lacking a line, and compare it under the default limits with the plain
 * figure. The reader gets files written to the temporary directory, whole ones first and then a
 * truncated and an absent one.
 */
#include "tools/plot_compare.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qorda::tools {
namespace {

// A drawing of lines of `width` dots on a page, scaled by `scale` and moved
// by (dr, dc): a frame, a diagonal and a small circle.
Bitmap drawing(double scale = 1, int dr = 0, int dc = 0, int width = 1, bool withDiagonal = true) {
  // 400 rows by 300 columns leave room for the largest changes below: the frame's far corner (300,
  // 200) goes to (370, 240) when moved and to (330, 220) when scaled by 1.1.
  Bitmap b(400, 300);
  auto line = [&](double r0, double c0, double r1, double c1) {
    // One step more than the scaled length keeps samples under a dot apart, so lines have no gaps,
    // and keeps the division by steps from being by zero.
    int steps = static_cast<int>(std::hypot(r1 - r0, c1 - c0) * scale) + 1;
    for (int i = 0; i <= steps; ++i) {
      double t = static_cast<double>(i) / steps;
      int r = static_cast<int>(std::lround((r0 + t * (r1 - r0)) * scale)) + dr;
      int c = static_cast<int>(std::lround((c0 + t * (c1 - c0)) * scale)) + dc;
      // Widens along columns only: width 5 sets c-2 to c+2.
      for (int w = 0; w < width; ++w) b.set(r, c + w - width / 2);
    }
  };
  line(20, 20, 20, 200);
  line(20, 200, 300, 200);
  line(300, 200, 300, 20);
  line(300, 20, 20, 20);
  if (withDiagonal) line(20, 20, 300, 200);
  for (int i = 0; i < 360; ++i) {
    double a0 = i * M_PI / 180, a1 = (i + 1) * M_PI / 180;
    line(150 + 40 * std::cos(a0), 110 + 40 * std::sin(a0), 150 + 40 * std::cos(a1),
         110 + 40 * std::sin(a1));
  }
  return b;
}

TEST(ComparePictures, MatchesTheSameDrawingMovedOrDrawnWiderAndFindsWhatDiffers) {
  struct Case {
    const char* what;
    Bitmap b;
    bool match;
  };
  // At 1 per cent the far corner moves only from (300, 200) to (303, 202). At 10 per cent the
  // frame is 308 rows high instead of 280, so no shift can bring both ends together.
  const Case cases[] = {
      {"the same dots", drawing(), true},
      {"moved by a few dots on its page", drawing(1, 6, -5), true},
      {"moved far: the pages start at different places", drawing(1, 70, 40), true},
      {"drawn 5 dots wide", drawing(1, 0, 0, 5), true},
      {"a line missing", drawing(1, 0, 0, 1, false), false},
      {"drawn 10 per cent larger", drawing(1.1), false},
      {"drawn 1 per cent larger", drawing(1.01), true},
      {"nothing drawn", Bitmap(400, 300), false},
  };
  Bitmap a = drawing();
  for (const Case& c : cases) {
    CompareResult r = comparePictures(a, c.b, CompareLimits{});
    EXPECT_EQ(c.match, r.match) << c.what << ": " << resultLine("x", r, a, c.b);
  }
}

TEST(ComparePictures, ReportsTheShiftAndWhichSideHasTheExtraDots) {
  // The shift takes the second picture back onto the first, hence the signs opposite to (6, -5).
  CompareResult moved = comparePictures(drawing(), drawing(1, 6, -5), CompareLimits{});
  EXPECT_EQ(-6, moved.shiftRows);
  EXPECT_EQ(5, moved.shiftColumns);
  EXPECT_EQ(0, moved.outliersA);
  EXPECT_EQ(0, moved.outliersB);

  CompareResult missing = comparePictures(drawing(), drawing(1, 0, 0, 1, false), CompareLimits{});
  EXPECT_GT(missing.outliersA, 200);  // the diagonal, less its ends near the frame
  EXPECT_EQ(0, missing.outliersB);

  // Two blank pages match even when their sizes differ.
  EXPECT_TRUE(comparePictures(Bitmap(5, 5), Bitmap(9, 2), CompareLimits{}).match);
}

TEST(PlotterPicture, TurnsXToRowsAndYUpToColumns) {
  Bitmap picture(10, 20);  // 10 rows (y down), 20 columns (x)
  // Column 5 becomes row 5, and row 0 of 10 becomes column 9.
  picture.set(0, 5);       // x 5, top row: the highest y
  picture.set(9, 0);       // x 0, bottom row: y 0
  Bitmap q = fromPlotterPicture(picture);
  EXPECT_EQ(20, q.rows);
  EXPECT_EQ(10, q.columns);
  EXPECT_TRUE(q.at(5, 9));
  EXPECT_TRUE(q.at(0, 0));
}

TEST(ReadBitmap, ReadsBinaryPbmAndPngAndSaysWhatItCannotRead) {
  std::string dir = std::filesystem::temp_directory_path().string();
  std::string pbm = dir + "/plot_compare_test.pbm", png = dir + "/plot_compare_test.png";
  // Ten columns fill two bytes a row, highest bit first: 0x40 in the second byte is column 9, and
  // 0x01 in the next row's first byte is column 7.
  std::ofstream(pbm, std::ios::binary) << "P4\n# hp2xx\n10 2\n"
                                       << '\x80' << '\x40' << '\x01' << '\x00';
  Bitmap b;
  std::string error;
  ASSERT_TRUE(readBitmap(pbm, b, error)) << error;
  EXPECT_EQ(2, b.rows);
  EXPECT_EQ(10, b.columns);
  EXPECT_TRUE(b.at(0, 0));
  EXPECT_TRUE(b.at(0, 9));
  EXPECT_TRUE(b.at(1, 7));
  EXPECT_FALSE(b.at(1, 0));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_GRAY;
  // Dark samples, 0 and 10, must read as dots and 255 as paper.
  const uint8_t grey[] = {255, 0, 255, 255, 255, 10};
  ASSERT_TRUE(png_image_write_to_file(&image, png.c_str(), 0, grey, 0, nullptr));
  ASSERT_TRUE(readBitmap(png, b, error)) << error;
  EXPECT_TRUE(b.at(0, 1));
  EXPECT_TRUE(b.at(1, 2));
  EXPECT_FALSE(b.at(0, 0));

  // Ten columns by 9 rows need 18 bytes, but only one follows the header.
  std::ofstream(pbm, std::ios::binary) << "P4\n10 9\n" << '\x80';
  EXPECT_FALSE(readBitmap(pbm, b, error));
  EXPECT_EQ(pbm + ": a PBM shorter than its header says", error);
  EXPECT_FALSE(readBitmap(dir + "/no such picture", b, error));
  std::filesystem::remove(pbm);
  std::filesystem::remove(png);
}

}  // namespace
}  // namespace qorda::tools

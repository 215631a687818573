/*
 * Checks which byte and bit a dot sets, which dots the band window drops, and that clearing a band
 * zeroes every byte.
 */
#include "print/raster/band_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/raster_fixture.h"

namespace qorda {
namespace {

TEST(BandWindowTest, DotLandsInItsGroupRowAndBit) {
  testing::RasterFixture f;
  f.setBand(2);  // rows 192 to 287
  PlotDot(f.raster, 195, 13);
  // Column 13 is group 1, bit 80h >> 5 = 04h; row 195 is 3 rows past FirstRow 192.
  EXPECT_EQ(0x04, f.band->bytes[1 * 96 + 3]);
  PlotDot(f.raster, 287, 5112);  // last row, leftmost column of group 639
  EXPECT_EQ(0x80, f.band->bytes[639 * 96 + 95]);
  EXPECT_EQ(2u, f.dots().size());
}

TEST(BandWindowTest, DotsOutsideTheWindowAreDropped) {
  struct Case {
    const char* what;
    int row, column;
  };
  // Band 1 holds rows 96 to 191, so 95 and 192 are the nearest rows outside it.
  const Case cases[] = {
      {"row before the band", 95, 100},     {"row after the band", 192, 100},
      {"column at maxDot", 100, 3000},      {"column above ColumnHigh", 100, 2001},
      {"column below ColumnLow", 100, 15},  {"negative column", 100, -1},
      {"far negative column", 100, -32768},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps a dot wrongly let through from failing the cases after it.
    testing::RasterFixture f;
    f.setBand(1);
    f.settings.maxDot = 3000;
    f.run.ColumnLow = 16;
    f.run.ColumnHigh = 2000;
    PlotDot(f.raster, c.row, c.column);
    EXPECT_TRUE(f.dots().empty()) << c.what;
  }
}

TEST(BandWindowTest, WindowEdgesAreInside) {
  testing::RasterFixture f;
  f.setBand(1);
  f.settings.maxDot = 3000;
  f.run.ColumnLow = 16;
  f.run.ColumnHigh = 2000;
  PlotDot(f.raster, 96, 16);
  PlotDot(f.raster, 191, 2000);
  EXPECT_EQ((testing::Dots{{96, 16}, {191, 2000}}), f.dots());
  // ColumnHigh may equal maxDot; the last column is maxDot - 1.
  f.run.ColumnHigh = 3000;
  PlotDot(f.raster, 100, 2999);
  PlotDot(f.raster, 100, 3000);
  // The third dot is column 2999; column 3000 is within ColumnHigh but stopped by maxDot.
  EXPECT_EQ(3u, f.dots().size());
}

TEST(BandWindowTest, ClearBandEmptiesTheWholeBlock) {
  BandBuffer band;
  // A new BandBuffer is already zero, so without this fill the test would pass even if nothing
  // were cleared.
  band.bytes.fill(0xA5);
  ClearBand(band);
  EXPECT_TRUE(std::all_of(band.bytes.begin(), band.bytes.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace qorda

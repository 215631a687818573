#include "print/run/bands.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(BandHeightTest, WholePassesFillTheBand) {
  EXPECT_EQ(96, bandHeightFor(1));
  EXPECT_EQ(96, bandHeightFor(24));
  EXPECT_EQ(90, bandHeightFor(9));  // ten passes; the buffer's last 6 rows stay unused
  EXPECT_EQ(96, bandHeightFor(48));
  EXPECT_EQ(50, bandHeightFor(50));  // one pass
  EXPECT_EQ(96, bandHeightFor(96));
}

TEST(RowsSentTest, APrinterIsSentWholePassesThatBeginBeforeTheDrawingsEnd) {
  struct Case {
    int band, bandHeight, pins;
    uint16_t maxUnitRow;
    int rows;
  };
  // The encoder sends a pass while its first row lies before maxUnitRow + 4.
  for (Case c :
       {Case{0, 96, 24, 0, 24},    // stop at row 4: the first pass only
        Case{0, 96, 24, 20, 24},   // stop at row 24: the second pass starts there
        Case{0, 96, 24, 21, 48},   // stop at row 25
        Case{0, 96, 24, 500, 96},  // the whole band
        Case{1, 96, 24, 100, 24},  // rows 96 to 119; the stop is row 104
        Case{1, 96, 24, 91, 0},    // the band starts at the stop
        Case{2, 96, 48, 240, 96},  // 48-pin passes
        Case{2, 96, 48, 200, 48}, Case{3, 96, 0, 0, 96}}) {  // the screen: every row of every band
    EXPECT_EQ(c.rows, rowsSentOfBand(c.band, c.bandHeight, c.pins, c.maxUnitRow))
        << "band " << c.band << " pins " << c.pins << " maxUnitRow " << c.maxUnitRow;
  }
  EXPECT_EQ(0, rowsSentOfPage(-1, 96, 24, 1000));
  EXPECT_EQ(96 + 96 + 24, rowsSentOfPage(2, 96, 24, 200));
  EXPECT_EQ(3 * 96, rowsSentOfPage(2, 96, 0, 0));
}

}  // namespace
}  // namespace qorda

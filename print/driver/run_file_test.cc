#include "print/driver/run_file.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(LastBandIndex, EndsNearTheSmallerOfWindowAndDrawing) {
  RunSettings s;
  s.dotsPerUnit = 1;
  s.bandHeight = 96;
  PlotterState p;
  EXPECT_EQ(0, lastBandIndex(s, p, 0));  // zero window: one band
  p.windowX2 = 1000;
  EXPECT_EQ(1, lastBandIndex(s, p, 100));    // drawing ends first: (100 + 8) div 96
  EXPECT_EQ(10, lastBandIndex(s, p, 5000));  // window ends first: 1008 div 96
  p.windowX1 = 2000;
  EXPECT_EQ(-10, lastBandIndex(s, p, 0));  // far edge before near one: (-1000 + 8) div 96
  p.windowX1 = 0;
  p.windowX2 = 1e300;  // held at the ends, never undefined
  EXPECT_EQ(0, lastBandIndex(s, p, 0));
}

}  // namespace
}  // namespace qorda

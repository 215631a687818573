#include "print/interp/full/dot_sink.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(PagePlacement, TheExtentsLowestRowAndColumnGoToThePagesEdge) {
  RunSettings settings;
  settings.PenWidthTable[2] = 4;  // pen index 2 draws shape 4: 2 dots each way
  ExtentSink extent(settings);
  extent.line({-100.5, -50}, {100, 50}, 0);
  extent.line({10, 60}, {10, 60}, 2);
  const PagePlacement p = placePage(settings, extent.extent);
  EXPECT_EQ(101, p.rowShift);               // -100.5 lands on row 0.5, dot 0
  EXPECT_EQ(50, p.columnShift);             // -50 on column 0
  EXPECT_EQ(201, p.lastRow);                // row 100 + 101
  EXPECT_EQ(62, extent.extent.columnHigh);  // the pen's reach counts

  settings.offsetX = 7;  // offsets (in dots by now) move the placed page
  EXPECT_EQ(108, placePage(settings, extent.extent).rowShift);
  EXPECT_EQ(-1, placePage(settings, PageExtent{}).lastRow);  // nothing drawn: no row
}

TEST(ClipRing, KeepsWhatLiesInsideTheRectangle) {
  // A square of side 20 about (10, 10) cut to rows and columns 0 to 30.
  DotRing ring = clipRing({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 10, 10, 30, 30);
  ASSERT_EQ(4u, ring.size());
  double area = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const DotPoint& a = ring[i];
    const DotPoint& b = ring[(i + 1) % ring.size()];
    area += a.row * b.column - b.row * a.column;
  }
  EXPECT_DOUBLE_EQ(200, area);  // twice the 10 x 10 that is left, same winding
  EXPECT_TRUE(clipRing({{0, 0}, {5, 0}, {5, 5}}, 10, 10, 30, 30).empty());
}

TEST(ClipSegment, CutsBothEnds) {
  DotPoint a{-10, 5};
  DotPoint b{30, 5};
  ASSERT_TRUE(clipSegment(a, b, 0, 0, 20, 20));
  EXPECT_EQ(0, a.row);
  EXPECT_EQ(20, b.row);
  DotPoint c{-10, 30};
  DotPoint d{30, 30};
  EXPECT_FALSE(clipSegment(c, d, 0, 0, 20, 20));
}

}  // namespace
}  // namespace qorda

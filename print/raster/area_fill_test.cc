#include "print/raster/area_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace qorda {
namespace {

using Dot = std::pair<int, int>;  // (row, column) on the page
using Dots = std::set<Dot>;

constexpr double kPi = std::numbers::pi;

struct Area {
  std::vector<DotRing> rings;
  FillRule rule = FillRule::kEvenOdd;
  FillStyle style;
};

DotRing box(double r0, double c0, double r1, double c1) {
  return {{r0, c0}, {r0, c1}, {r1, c1}, {r1, c0}};
}

Dots boxDots(int r0, int c0, int r1, int c1) {
  Dots out;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) out.insert({r, c});
  return out;
}

// Files the areas and fills bands of `bandHeight` rows down to row
// `lastRow`, gathering every set dot: the page as far as those bands go.
Dots fillPage(const std::vector<Area>& areas, int bandHeight = 96, int lastRow = 400,
              int columnLow = 0, int columnHigh = 5119, bool keeping = false) {
  AreaStore store;
  store.setBandHeight(bandHeight);
  for (const Area& a : areas) store.addArea(a.rings, a.rule, a.style);
  auto band = std::make_unique<BandBuffer>();
  Dots out;
  for (int first = 0; first <= lastRow; first += bandHeight) {
    ClearBand(*band);
    if (keeping) {
      FillAreasInBandKeeping(store, *band, first, first + bandHeight - 1, columnLow, columnHigh);
    } else {
      FillAreasInBand(store, *band, first, first + bandHeight - 1, columnLow, columnHigh);
    }
    for (size_t g = 0; g < kBandGroups; ++g)
      for (size_t row = 0; row < kBandRows; ++row)
        for (int bit = 0; bit < 8; ++bit)
          if (band->at(g, row) & (0x80 >> bit))
            out.insert({first + static_cast<int>(row), static_cast<int>(g) * 8 + bit});
  }
  return out;
}

Dots fillOne(std::vector<DotRing> rings, FillRule rule = FillRule::kEvenOdd, FillStyle style = {}) {
  return fillPage({{std::move(rings), rule, style}});
}

Dots strokeDots(const std::vector<DotPoint>& line, double width, LineCap cap = LineCap::kButt,
                LineJoin join = LineJoin::kMitre, bool closed = false, double limit = 5) {
  return fillOne(strokeOutline(line, closed, width, cap, join, limit), FillRule::kNonZero);
}

Dots inRows(const Dots& dots, int r0, int r1, int c0, int c1) {
  Dots out;
  for (const Dot& d : dots)
    if (d.first >= r0 && d.first <= r1 && d.second >= c0 && d.second <= c1) out.insert(d);
  return out;
}

// A dot is set when its centre lies inside; a centre on the boundary counts
// when the area goes on towards higher rows and columns from it.
TEST(FillAreasInBandTest, DotCentresInsideTheAreaAreSet) {
  EXPECT_EQ(boxDots(0, 0, 1, 2), fillOne({box(0, 0, 2, 3)}));
  EXPECT_EQ(boxDots(1, 1, 2, 2), fillOne({box(0.5, 0.5, 2.5, 2.5)}));
  EXPECT_EQ(boxDots(5, 7, 5, 7), fillOne({box(4.6, 6.6, 5.4, 7.4)}));
  EXPECT_TRUE(fillOne({box(4.6, 6.6, 4.9, 7.4)}).empty());  // no centre inside
  // Legs along the row and the column, the slope through dot centres.
  EXPECT_EQ((Dots{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}}),
            fillOne({{{0, 0}, {4, 0}, {0, 4}}}));
  // A scale that gives 99.9999999 for 100 ends on the same dot.
  EXPECT_EQ(boxDots(10, 10, 19, 99), fillOne({box(9.9999999, 9.9999999, 19.9999999, 99.9999999)}));
}

TEST(FillAreasInBandTest, AreasSharingAnEdgeShareNoDot) {
  const Dots left = fillOne({box(3, 3, 9, 7.5)});
  const Dots right = fillOne({{{3, 7.5}, {9, 7.5}, {9, 12}, {6, 15}}});
  Dots both = fillPage({{{box(3, 3, 9, 7.5)}, FillRule::kEvenOdd, {}},
                        {{{{3, 7.5}, {9, 7.5}, {9, 12}, {6, 15}}}, FillRule::kEvenOdd, {}}});
  EXPECT_EQ(left.size() + right.size(), both.size());
  EXPECT_EQ(boxDots(3, 3, 8, 7), left);
}

TEST(FillAreasInBandTest, EvenOddAndNonZeroRules) {
  const DotRing outer = box(0, 0, 6, 6);
  const DotRing inner = box(2, 2, 4, 4);
  DotRing reversed(inner.rbegin(), inner.rend());
  Dots holed = boxDots(0, 0, 5, 5);
  for (const Dot& d : boxDots(2, 2, 3, 3)) holed.erase(d);
  EXPECT_EQ(holed, fillOne({outer, inner}, FillRule::kEvenOdd));
  EXPECT_EQ(boxDots(0, 0, 5, 5), fillOne({outer, inner}, FillRule::kNonZero));
  EXPECT_EQ(holed, fillOne({outer, reversed}, FillRule::kNonZero));
  // A five-pointed star drawn in one stroke: its centre turns twice.
  DotRing star;
  for (int i = 0; i < 5; ++i) {
    const double a = kPi / 2 + i * 4 * kPi / 5;
    star.push_back({50.5 - 40 * std::sin(a), 50.5 + 40 * std::cos(a)});
  }
  EXPECT_EQ(0u, fillOne({star}, FillRule::kEvenOdd).count({50, 50}));
  EXPECT_EQ(1u, fillOne({star}, FillRule::kNonZero).count({50, 50}));
  EXPECT_EQ(1u, fillOne({star}, FillRule::kEvenOdd).count({20, 50}));  // a point
}

TEST(FillAreasInBandTest, DotsStayInsideTheRowAndColumnLimits) {
  const Dots dots =
      fillPage({{{box(-20, -20, 500, 6000)}, FillRule::kEvenOdd, {}}}, 96, 191, 10, 300);
  EXPECT_EQ(boxDots(0, 10, 191, 300), dots);
  // The band buffer's last column is the last any fill reaches.
  const Dots wide = fillPage({{{box(0, 5000, 1, 9000)}, FillRule::kEvenOdd, {}}}, 96, 0, 0, 9000);
  EXPECT_EQ(boxDots(0, 5000, 0, static_cast<int>(kBandGroups) * 8 - 1), wide);
}

TEST(FillAreasInBandTest, HatchingLinesThroughTheAnchor) {
  FillStyle along;
  along.kind = FillStyle::Kind::kHatch;
  along.anchor = {1, 0};
  along.spacingDots = 4;
  Dots rows = boxDots(1, 0, 1, 7);
  rows.merge(boxDots(5, 0, 5, 7));
  EXPECT_EQ(rows, fillOne({box(0, 0, 8, 8)}, FillRule::kEvenOdd, along));

  // Two dots wide: the dots within a line's width, one on each side.
  along.lineWidthDots = 2;
  rows = boxDots(0, 0, 1, 7);
  rows.merge(boxDots(4, 0, 5, 7));
  EXPECT_EQ(rows, fillOne({box(0, 0, 8, 8)}, FillRule::kEvenOdd, along));

  // At 45 degrees, 4 dots apart along a row: (column - row) mod 4 = 0;
  // the cross lines add (column + row) mod 4 = 0.
  FillStyle diagonal;
  diagonal.kind = FillStyle::Kind::kHatch;
  diagonal.dirRow = diagonal.dirColumn = std::sqrt(0.5);
  diagonal.crossRow = std::sqrt(0.5);
  diagonal.crossColumn = -std::sqrt(0.5);
  diagonal.spacingDots = 4 * std::sqrt(0.5);
  Dots expected, crossed;
  for (const Dot& d : boxDots(0, 0, 15, 15)) {
    const bool one = (d.second - d.first) % 4 == 0;
    const bool two = (d.second + d.first) % 4 == 0;
    if (one) expected.insert(d);
    if (one || two) crossed.insert(d);
  }
  EXPECT_EQ(expected, fillOne({box(0, 0, 16, 16)}, FillRule::kEvenOdd, diagonal));
  diagonal.kind = FillStyle::Kind::kCrossHatch;
  EXPECT_EQ(crossed, fillOne({box(0, 0, 16, 16)}, FillRule::kEvenOdd, diagonal));

  // A spacing no wider than the lines leaves no gap.
  along.spacingDots = 2;
  EXPECT_EQ(boxDots(0, 0, 7, 7), fillOne({box(0, 0, 8, 8)}, FillRule::kEvenOdd, along));
}

TEST(FillAreasInBandTest, HatchingCrossesEveryRowOrColumnOnItsWay) {
  // A shallow line of one dot is unbroken: a dot in every column it crosses.
  FillStyle s;
  s.kind = FillStyle::Kind::kHatch;
  s.dirRow = std::sin(0.3);
  s.dirColumn = std::cos(0.3);
  s.spacingDots = 25;
  const Dots dots = fillOne({box(0, 0, 200, 200)}, FillRule::kEvenOdd, s);
  for (int c = 0; c < 200; ++c) {
    const Dots column = inRows(dots, 0, 199, c, c);
    EXPECT_GE(column.size(), 7u) << c;  // 200 rows / (25 / cos 0.3)
    EXPECT_LE(column.size(), 16u) << c;
  }
}

TEST(FillAreasInBandTest, ShadingIsAnOrderedDitherOnThePage) {
  auto shaded = [](double percent, const DotRing& ring) {
    FillStyle s;
    s.kind = FillStyle::Kind::kShade;
    s.shadePercent = percent;
    return fillOne({ring}, FillRule::kEvenOdd, s);
  };
  EXPECT_TRUE(shaded(0, box(0, 0, 16, 16)).empty());
  EXPECT_EQ(boxDots(0, 0, 15, 15), shaded(100, box(0, 0, 16, 16)));
  EXPECT_EQ(128u, shaded(50, box(0, 0, 16, 16)).size());  // 32 of 64 in each 8 x 8
  EXPECT_EQ(64u, shaded(25, box(0, 0, 16, 16)).size());
  EXPECT_EQ(4u, shaded(1, box(0, 0, 16, 16)).size());  // 1/64 at least
  // Dots of a lighter shade stay set in every darker one.
  Dots before;
  for (int p = 0; p <= 100; p += 5) {
    const Dots now = shaded(p, box(0, 0, 8, 8));
    for (const Dot& d : before) EXPECT_EQ(1u, now.count(d)) << p;
    before = now;
  }
  // Anchored to the page: an area that starts off the grid shows the
  // page's own pattern.
  const Dots page = shaded(30, box(0, 0, 40, 40));
  EXPECT_EQ(inRows(page, 13, 24, 5, 30), shaded(30, box(13, 5, 25, 31)));
}

// Band joints lose and double nothing: the page comes out the same in
// bands of 96, 24 and 8 rows, and every area is retired once passed.
TEST(FillAreasInBandTest, PageIsTheSameWhateverTheBandHeight) {
  std::vector<Area> areas;
  DotRing circle;
  for (int i = 0; i < 90; ++i)
    circle.push_back({150 + 120 * std::sin(i * kPi / 45), 200 + 120 * std::cos(i * kPi / 45)});
  FillStyle hatch;
  hatch.kind = FillStyle::Kind::kCrossHatch;
  hatch.anchor = {3.3, 7.7};
  hatch.dirRow = std::sin(0.5);
  hatch.dirColumn = std::cos(0.5);
  hatch.crossRow = std::cos(0.5);
  hatch.crossColumn = -std::sin(0.5);
  hatch.spacingDots = 9.5;
  hatch.crossSpacingDots = 13;
  hatch.lineWidthDots = 2.5;
  areas.push_back({{circle}, FillRule::kEvenOdd, hatch});
  FillStyle shade;
  shade.kind = FillStyle::Kind::kShade;
  shade.shadePercent = 37;
  areas.push_back(
      {{box(7.5, 300, 390.25, 420), box(100, 320, 200, 400)}, FillRule::kNonZero, shade});
  areas.push_back(
      {{{{2, 450}, {395, 600}, {10, 700}, {300, 450}, {350, 700}}}, FillRule::kEvenOdd, {}});
  areas.push_back({strokeOutline({{20, 20}, {380, 60}, {30, 120}}, false, 7.3, LineCap::kRound,
                                 LineJoin::kRound, 5),
                   FillRule::kNonZero,
                   {}});
  const Dots tall = fillPage(areas, 96);
  EXPECT_GT(tall.size(), 40000u);
  EXPECT_EQ(tall, fillPage(areas, 24));
  EXPECT_EQ(tall, fillPage(areas, 8));
  // Bands drawn side by side retire nothing and set the same dots.
  EXPECT_EQ(tall, fillPage(areas, 24, 400, 0, 5119, true));

  AreaStore store;
  for (const Area& a : areas) store.addArea(a.rings, a.rule, a.style);
  auto band = std::make_unique<BandBuffer>();
  FillAreasInBand(store, *band, 480, 575, 0, 5119);
  for (const auto& list : store.impl().lists) EXPECT_TRUE(list.empty());
  EXPECT_EQ(areas.size(), store.areaCount());
}

TEST(AreaStoreTest, AreasAreFiledUnderTheFirstBandTheyReach) {
  AreaStore store;
  store.setBandHeight(24);
  EXPECT_EQ(-1, store.maxRow());
  store.addArea({box(-30, 0, 10.5, 5)}, FillRule::kEvenOdd, {});  // rows 0..10
  store.addArea({box(50, 0, 60, 5)}, FillRule::kEvenOdd, {});     // rows 50..59
  store.addArea({box(30000, 0, 30001, 5)}, FillRule::kEvenOdd, {});
  const auto& lists = store.impl().lists;
  ASSERT_EQ(static_cast<size_t>(kAreaBandLists), lists.size());
  EXPECT_EQ(1u, lists[0].size());
  EXPECT_EQ(1u, lists[2].size());
  EXPECT_EQ(1u, lists[220].size());  // the last list takes what starts beyond it
  EXPECT_EQ(30000, store.maxRow());
  EXPECT_EQ(3u, store.areaCount());
  // Kept as edges: the horizontal ones cross no row and are not kept.
  EXPECT_EQ(2u, lists[2][0].edges.size());

  // Filed in the last list, it is still filled in its own band.
  auto band = std::make_unique<BandBuffer>();
  ClearBand(*band);
  FillAreasInBand(store, *band, 29988, 30011, 0, 5119);
  EXPECT_EQ(0xF8, band->at(0, 12));  // row 30000, columns 0 to 4

  store.reset();
  EXPECT_EQ(-1, store.maxRow());
  EXPECT_EQ(0u, store.areaCount());
  for (const auto& list : lists) EXPECT_TRUE(list.empty());
}

TEST(AreaStoreTest, WhatCoversNoDotRowAddsNothing) {
  AreaStore store;
  const double nan = std::nan("");
  store.addArea({}, FillRule::kEvenOdd, {});
  store.addArea({{{0, 0}, {5, 5}}}, FillRule::kEvenOdd, {});            // two points
  store.addArea({box(-10, 0, -0.5, 5)}, FillRule::kEvenOdd, {});        // above the page
  store.addArea({box(3.2, 0, 3.8, 5)}, FillRule::kEvenOdd, {});         // between rows
  store.addArea({{{0, 0}, {nan, 5}, {9, 9}}}, FillRule::kEvenOdd, {});  // not a number
  store.addArea({{{0, 0}, {INFINITY, 5}, {9, 9}}}, FillRule::kEvenOdd, {});
  EXPECT_EQ(0u, store.areaCount());
  EXPECT_EQ(-1, store.maxRow());
}

TEST(StrokeOutlineTest, WidthAndCaps) {
  const std::vector<DotPoint> line{{10, 10}, {10, 20}};
  EXPECT_EQ(boxDots(10, 10, 10, 19), strokeDots(line, 1));
  EXPECT_EQ(boxDots(9, 10, 11, 19), strokeDots(line, 3));
  EXPECT_EQ(boxDots(9, 10, 10, 19), strokeDots(line, 2));  // rows 9 to 11 half open
  EXPECT_EQ(boxDots(9, 9, 11, 21), strokeDots(line, 3, LineCap::kSquare));
  // Triangular: to the point half the width beyond the end.  The
  // triangle at column 20 takes the dots on its base, the one at column 10
  // (base on its far side) does not.
  Dots tri = boxDots(8, 10, 11, 19);
  for (const Dot& d : {Dot{9, 9}, Dot{10, 9}, Dot{8, 20}, Dot{9, 20}, Dot{9, 21}, Dot{10, 20},
                       Dot{10, 21}, Dot{11, 20}})
    tri.insert(d);
  EXPECT_EQ(tri, strokeDots({{9.5, 10}, {9.5, 20}}, 4, LineCap::kTriangular));
  // Round: a disc of the width at each end.
  Dots round = strokeDots({{10.5, 10.5}, {10.5, 10.5}}, 4, LineCap::kRound);
  Dots disc = boxDots(9, 10, 12, 11);
  disc.merge(boxDots(10, 9, 11, 12));
  EXPECT_EQ(disc, round);
  // Square and butt alike make one point a square dot of the width.
  EXPECT_EQ(boxDots(9, 9, 11, 11), strokeDots({{10, 10}}, 3));
}

// Below one dot the line is drawn one dot wide.
TEST(StrokeOutlineTest, ThinLinesSetADotInEveryRowAndColumnTheyCross) {
  EXPECT_EQ(boxDots(10, 10, 10, 19), strokeDots({{10, 10}, {10, 20}}, 0.3));
  EXPECT_EQ(boxDots(10, 10, 10, 10), strokeDots({{10, 10}}, 0));
  for (double slope : {0.0, 0.2, 0.5, 1.0, 1.7, 4.0}) {
    const Dots dots = strokeDots({{10.3, 10.1}, {10.3 + 40 * slope, 50.1}}, 0.1);
    for (int c = 11; c <= 49; ++c) EXPECT_FALSE(inRows(dots, 0, 400, c, c).empty()) << slope;
    for (int r = 11; r < 10 + 40 * slope; ++r)
      EXPECT_FALSE(inRows(dots, r, r, 0, 400).empty()) << slope;
    if (slope == 0) {
      EXPECT_EQ(40u, dots.size());
    }
  }
}

TEST(StrokeOutlineTest, JoinsFillTheOuterCorner) {
  // Along row 10, then down column 20, 5 dots wide: the outer corner is
  // rows 8..9 by columns 20..22.
  const std::vector<DotPoint> corner{{10, 10}, {10, 20}, {20, 20}};
  struct Case {
    LineJoin join;
    Dots dots;
  };
  const Case cases[] = {
      {LineJoin::kMitre, boxDots(8, 20, 9, 22)},
      {LineJoin::kMitreBevel, boxDots(8, 20, 9, 22)},
      {LineJoin::kBevel, {{8, 20}, {9, 20}, {9, 21}}},  // cut along row - column = -12.5
      {LineJoin::kTriangular, {{8, 20}, {8, 21}, {9, 20}, {9, 21}, {9, 22}}},
      {LineJoin::kRound, {{8, 20}, {8, 21}, {9, 20}, {9, 21}, {9, 22}}},
      {LineJoin::kNone, {}},
  };
  for (const Case& c : cases) {
    const Dots dots = strokeDots(corner, 5, LineCap::kButt, c.join);
    EXPECT_EQ(c.dots, inRows(dots, 8, 9, 20, 22)) << static_cast<int>(c.join);
    EXPECT_EQ(boxDots(8, 10, 12, 19), inRows(dots, 0, 12, 0, 19));
    EXPECT_EQ(boxDots(10, 18, 19, 22), inRows(dots, 10, 30, 18, 30));
  }
}

TEST(StrokeOutlineTest, MitreLimit) {
  // Back along itself at a slope of 1 in 10: the mitre is 20 widths long.
  const std::vector<DotPoint> spike{{20, 0}, {20, 40}, {24, 0}};
  auto farthest = [&](LineJoin join, double limit) {
    int column = 0;
    for (const Dot& d : strokeDots(spike, 4, LineCap::kButt, join, false, limit))
      column = std::max(column, d.second);
    return column;
  };
  EXPECT_EQ(40, farthest(LineJoin::kMitreBevel, 5));  // bevelled
  EXPECT_EQ(40, farthest(LineJoin::kBevel, 5));
  const int cut = farthest(LineJoin::kMitre, 5);  // cut 5 half widths, 10 dots, out
  EXPECT_GE(cut, 49);
  EXPECT_LE(cut, 50);
  EXPECT_GE(farthest(LineJoin::kMitre, 25), 78);  // whole: 20 x 2 dots out
  EXPECT_GE(farthest(LineJoin::kMitreBevel, 25), 78);
  EXPECT_EQ(42, farthest(LineJoin::kMitre, 1));    // cut one half width out
  EXPECT_EQ(42, farthest(LineJoin::kMitre, 0.2));  // a limit below 1 counts as 1
}

TEST(StrokeOutlineTest, ClosedPolylineJoinsItsEnds) {
  const std::vector<DotPoint> square{{10, 10}, {10, 20}, {20, 20}, {20, 10}};
  Dots frame = boxDots(9, 9, 20, 20);
  for (const Dot& d : boxDots(11, 11, 18, 18)) frame.erase(d);
  EXPECT_EQ(frame, strokeDots(square, 2, LineCap::kButt, LineJoin::kMitre, true));
  std::vector<DotPoint> again = square;
  again.push_back(square.front());  // the closing point given again changes nothing
  EXPECT_EQ(frame, strokeDots(again, 2, LineCap::kRound, LineJoin::kMitre, true));
  Dots open = frame;
  for (const Dot& d : {Dot{9, 9}, Dot{9, 20}, Dot{20, 20}, Dot{20, 9}}) open.erase(d);
  EXPECT_EQ(open, strokeDots(square, 2, LineCap::kButt, LineJoin::kNone, true));
}

TEST(StrokeOutlineTest, RingsAllTurnTheSameWay) {
  // Filled even-odd the overlapping pieces would cancel; non-zero they
  // must add up, so every ring has the same sign of area.
  const auto rings = strokeOutline({{0, 0}, {30, 5}, {0, 10}, {30, 30}, {10, 40}}, false, 6,
                                   LineCap::kRound, LineJoin::kRound, 5);
  ASSERT_GT(rings.size(), 5u);
  for (const DotRing& ring : rings) {
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
      const DotPoint& a = ring[i];
      const DotPoint& b = ring[(i + 1) % ring.size()];
      twice += a.row * b.column - b.row * a.column;
    }
    EXPECT_GT(twice, 0);
  }
}

}  // namespace
}  // namespace qorda

#include "print/raster/arcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "testing/raster_fixture.h"

namespace qorda {
namespace {

using testing::Dots;

constexpr double kPi = std::numbers::pi;

TEST(DrawArcTest, RadiusZeroOrBelowDrawsAsRadiusOne) {
  for (int32_t R : {0, -7}) {
    testing::RasterFixture f;
    DrawArc(f.raster, 50, 50, R, 0, 3 * kPi / 2, 0);
    EXPECT_EQ((Dots{{51, 50}, {50, 51}, {49, 50}, {50, 49}}), f.dots()) << R;
  }
}

TEST(DrawArcTest, EqualAnglesStampOnePenDot) {
  testing::RasterFixture f;
  DrawArc(f.raster, 50, 50, 5, kPi / 2, kPi / 2, 0);
  EXPECT_EQ((Dots{{50, 55}}), f.dots());
  EXPECT_EQ(1, f.raster.phase.PatternBit);
}

TEST(DrawArcTest, FullCircleStepsPositionsZeroToFourLPlusOne) {
  testing::RasterFixture f;
  DrawArc(f.raster, 50, 50, 5, 0, 2 * kPi, 0);
  EXPECT_EQ(4 * 7 + 2, f.raster.phase.PatternBit);  // 30 steps of period 1
  EXPECT_EQ(28u, f.dots().size());
  // Positions 0 and 1 come twice: bit 29 governs the step at 4L, bit 30 the last.
  testing::RasterFixture g;
  g.settings.LinePatternTable[0] = 1u << 30;
  DrawArc(g.raster, 50, 50, 5, 0, 2 * kPi, 0);
  EXPECT_EQ((Dots{{55, 51}}), g.dots());
}

TEST(DrawArcTest, BackwardArcStampsTheSameDotsFromItsFirstAngle) {
  testing::RasterFixture up, down;
  DrawArc(up.raster, 50, 50, 20, kPi / 2, 3 * kPi / 2, 0);
  DrawArc(down.raster, 50, 50, 20, 3 * kPi / 2, kPi / 2, 0);
  EXPECT_EQ(up.dots(), down.dots());
  EXPECT_EQ(up.raster.phase.PatternBit, down.raster.phase.PatternBit);

  // Only the first step is governed by bit 1 (the half circle of radius 5
  // has 15 positions): each arc starts at its first angle.
  testing::RasterFixture upFirst, downFirst;
  upFirst.settings.LinePatternTable[0] = 2;
  downFirst.settings.LinePatternTable[0] = 2;
  DrawArc(upFirst.raster, 50, 50, 5, kPi / 2, 3 * kPi / 2, 0);
  DrawArc(downFirst.raster, 50, 50, 5, 3 * kPi / 2, kPi / 2, 0);
  EXPECT_EQ((Dots{{50, 55}}), upFirst.dots());
  EXPECT_EQ((Dots{{50, 45}}), downFirst.dots());
}

TEST(DrawArcTest, ArcUsesPenPatternAndPeriodOfItsAttributes) {
  testing::RasterFixture f;
  f.settings.PenWidthTable[2] = 1;
  f.settings.LinePatternTable[5] = 0;
  DrawArc(f.raster, 50, 50, 20, 0, kPi, (2 << 3) | 5);
  EXPECT_TRUE(f.dots().empty());
  testing::RasterFixture g;
  g.settings.PenWidthTable[2] = 1;
  g.settings.LinePatternTable[5] = 1;  // bit 0: the first period - 1 steps
  DrawArc(g.raster, 50, 50, 20, 0, kPi, (3 << 6) | (2 << 3) | 5);
  // Positions 0 to 2 with the 2 x 2 pen reaching up and to the left.
  EXPECT_EQ((Dots{{69, 49}, {69, 50}, {69, 51}, {69, 52}, {70, 49}, {70, 50}, {70, 51}, {70, 52}}),
            g.dots());
}

TEST(DrawArcTest, ArcOutOfReachReturnsBeforeTheTableIsBuilt) {
  struct Case {
    const char* what;
    int32_t cr;
    double a1, a2;
  };
  const Case cases[] = {
      {"circle wholly before the band", 96 - 9 - 21, 0, 2 * kPi},
      {"circle wholly after the band", 191 + 9 + 21, 0, 2 * kPi},
      {"lower half of a circle the band only touches above", 96 - 9 - 10, kPi / 2, 3 * kPi / 2},
      {"first quarter below the band", 191 + 9 + 1, 0, kPi / 2},
      {"third quarter above the band", 96 - 9 - 1, kPi, 3 * kPi / 2},
  };
  // The literal path keeps the table; the fast one needs none.
  for (const Case& c : cases) {
    testing::RasterFixture f;
    f.raster.path = DrawingPath::kLiteral;
    f.setBand(1);
    DrawArc(f.raster, c.cr, 100, 20, c.a1, c.a2, 0);
    EXPECT_EQ(-1, f.arcs->cachedRadius) << c.what;
  }
  // Reached: the quarter from pi / 2 to pi dips into the band's reach.
  testing::RasterFixture f;
  f.raster.path = DrawingPath::kLiteral;
  f.setBand(1);
  DrawArc(f.raster, 96 - 9 - 1 + 20, 100, 20, kPi, 3 * kPi / 2, 0);
  EXPECT_EQ(20, f.arcs->cachedRadius);
}

TEST(DrawArcTest, NegativeAnglesDrawAsTheSameArcOneTurnUp) {
  testing::RasterFixture lifted, stored;
  stored.setBand(1);
  lifted.setBand(1);
  DrawArc(stored.raster, 60, 300, 100, -0.9, -0.1, 0);
  DrawArc(lifted.raster, 60, 300, 100, 2 * kPi - 0.9, 2 * kPi - 0.1, 0);
  EXPECT_FALSE(stored.dots().empty());
  EXPECT_EQ(lifted.dots(), stored.dots());

  // A mirrored long arc: from 5 pi - 6 pi = -pi down to -3 pi.
  testing::RasterFixture a, b;
  DrawArc(a.raster, 50, 300, 40, -kPi, -3 * kPi, 0);
  DrawArc(b.raster, 50, 300, 40, 3 * kPi, kPi, 0);
  EXPECT_EQ(b.dots(), a.dots());
  EXPECT_EQ(b.raster.phase.PatternBit, a.raster.phase.PatternBit);
}

// Chord mode: each run of the chain in one direction is one line, and a
// chord's end is stepped again as the start of the next.  The quarter of
// radius 5 is three chords: (5,0)-(5,2), (5,2)-(2,5), (2,5)-(0,5).
TEST(DrawArcTest, ChordsFollowTheChain) {
  testing::RasterFixture dots, chords;
  chords.settings.adjustUsed = true;
  DrawArc(dots.raster, 50, 50, 5, 0, kPi / 2, 0);
  DrawArc(chords.raster, 50, 50, 5, 0, kPi / 2, 0);
  EXPECT_EQ(dots.dots(), chords.dots());
  EXPECT_EQ(8, dots.raster.phase.PatternBit);
  EXPECT_EQ(3 + 4 + 3, chords.raster.phase.PatternBit);

  // Radius 1, full circle: positions 0 to 5 give five one-step diagonal
  // chords of two steps each.  The line stepping draws a one-step diagonal
  // as its start and the dot beside it along the columns.
  testing::RasterFixture f;
  f.settings.adjustUsed = true;
  DrawArc(f.raster, 50, 50, 1, 0, 2 * kPi, 0);
  EXPECT_EQ(10, f.raster.phase.PatternBit);
  EXPECT_EQ((Dots{{49, 49}, {49, 50}, {50, 49}, {50, 50}, {50, 51}, {51, 50}, {51, 51}}), f.dots());
}

TEST(DrawArcTest, StretchedRowsMakeAnEllipse) {
  testing::RasterFixture f;
  f.settings.adjustX = 2;
  f.settings.adjustY = 1;
  f.settings.adjustUsed = true;
  Dots page = f.page(0, 7, [&] { DrawArc(f.raster, 300, 400, 100, 0, 2 * kPi, 0); });
  int rowMin = 9999, rowMax = -1, colMin = 9999, colMax = -1;
  for (auto [row, column] : page) {
    rowMin = std::min(rowMin, row);
    rowMax = std::max(rowMax, row);
    colMin = std::min(colMin, column);
    colMax = std::max(colMax, column);
  }
  EXPECT_EQ(100, rowMin);
  EXPECT_EQ(500, rowMax);
  EXPECT_EQ(300, colMin);
  EXPECT_EQ(500, colMax);
  EXPECT_EQ(1u, page.count({500, 400}));
  EXPECT_EQ(1u, page.count({300, 500}));

  // The reach test uses the stretched radius: band 5 (rows 480 to 575)
  // lies beyond the unstretched circle's reach.
  f.setBand(5);
  ClearBand(*f.band);
  DrawArc(f.raster, 300, 400, 100, 0, 2 * kPi, 0);
  EXPECT_EQ(1u, f.dots().count({500, 400}));
}

}  // namespace
}  // namespace qorda

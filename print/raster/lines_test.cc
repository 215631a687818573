#include "print/raster/lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/raster_fixture.h"

namespace qorda {
namespace {

using testing::Dot;
using testing::Dots;

constexpr uint16_t attrFor(int pattern, int pen, int period) {
  return static_cast<uint16_t>(((period - 1) << 6) | (pen << 3) | pattern);
}

TEST(DrawLineTest, ZeroLengthLineIsOnePenDotGovernedByBitOne) {
  testing::RasterFixture f;
  f.settings.PenWidthTable[1] = 2;
  f.settings.LinePatternTable[4] = 0x00000002;
  DrawLine(f.raster, 50, 100, 50, 100, attrFor(4, 1, 1), true);
  EXPECT_EQ((Dots{{49, 100}, {50, 99}, {50, 100}, {50, 101}, {51, 100}}), f.dots());

  testing::RasterFixture g;
  g.settings.LinePatternTable[4] = 0x00000001;  // bit 0 does not govern the first step
  DrawLine(g.raster, 50, 100, 50, 100, attrFor(4, 0, 1), true);
  EXPECT_TRUE(g.dots().empty());
}

// The n-th step of an element (from 1) is governed by bit (n div period) mod 32.
TEST(DrawLineTest, PatternBitsLastPeriodStepsCountedBeforeTheTest) {
  struct Case {
    uint32_t pattern;
    int period;
  };
  const Case cases[] = {
      {0x55555555, 1}, {0x0000FF00, 1}, {0x12345679, 3}, {0x80000001, 5}, {0xAAAAAAAA, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    testing::RasterFixture f;
    f.settings.LinePatternTable[2] = c.pattern;
    const int steps = 300;
    DrawLine(f.raster, 10, 0, 10, steps - 1, attrFor(2, 0, c.period), true);
    Dots expected;
    for (int n = 1; n <= steps; ++n)
      if ((c.pattern >> ((n / c.period) % 32)) & 1) expected.insert({10, n - 1});
    EXPECT_EQ(expected, f.dots());
  }
}

TEST(DrawLineTest, AllZeroPatternDrawsNothing) {
  testing::RasterFixture f;
  f.settings.LinePatternTable[0] = 0;
  DrawLine(f.raster, 0, 0, 90, 40, attrFor(0, 7, 1), true);
  EXPECT_TRUE(f.dots().empty());
}

// The stepping: error term from half the major length, strict greater-than,
// the minor coordinate moved after the stamp; so a tie goes to the later
// step, and a line and its reverse need not set the same dots.
TEST(DrawLineTest, SteppingPlacesTheMinorStepLate) {
  struct Case {
    int r0, c0, r1, c1;
    Dots dots;
  };
  const std::vector<Case> cases = {
      {0, 0, 1, 2, {{0, 0}, {0, 1}, {1, 2}}},
      {0, 0, 1, 1, {{0, 0}, {0, 1}}},  // a one-step diagonal never takes its minor step
      {1, 2, 0, 0, {{1, 2}, {1, 1}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
      {2, 1, 0, 0, {{2, 1}, {1, 1}, {0, 0}}},
      {0, 5, 3, 2, {{0, 5}, {1, 4}, {2, 3}, {3, 2}}},  // equal distances
      {5, 7, 5, 3, {{5, 7}, {5, 6}, {5, 5}, {5, 4}, {5, 3}}},
      {7, 3, 4, 3, {{7, 3}, {6, 3}, {5, 3}, {4, 3}}},
  };
  for (const Case& c : cases) {
    testing::RasterFixture f;
    DrawLine(f.raster, static_cast<int16_t>(c.r0 + 10), static_cast<int16_t>(c.c0 + 10),
             static_cast<int16_t>(c.r1 + 10), static_cast<int16_t>(c.c1 + 10), 0, true);
    Dots expected;
    for (const Dot& d : c.dots) expected.insert({d.first + 10, d.second + 10});
    EXPECT_EQ(expected, f.dots()) << c.r0 << "," << c.c0 << " to " << c.r1 << "," << c.c1;
  }
}

// Equal row and column distances step along the columns: one step per
// column, so the pattern advances dc + 1 times.
TEST(DrawLineTest, EqualDistancesTakeOneStepPerColumn) {
  testing::RasterFixture f;
  DrawLine(f.raster, 10, 10, 30, 30, 0, true);
  EXPECT_EQ(21, f.raster.phase.PatternBit);
  EXPECT_EQ(21u, f.dots().size());
}

TEST(DrawLineTest, LineBeyondTheBandReachDrawsNothingAndKeepsThePhase) {
  struct Case {
    int row0, row1;
  };
  const Case cases[] = {{-10, -200}, {-30, -10}, {105, 400}, {900, 105}};
  for (const Case& c : cases) {
    testing::RasterFixture f;  // band 0: reach -9 to 104
    f.raster.phase = {5, 2};
    DrawLine(f.raster, static_cast<int16_t>(c.row0), 0, static_cast<int16_t>(c.row1), 300,
             attrFor(0, 7, 4), true);
    EXPECT_TRUE(f.dots().empty()) << c.row0;
    EXPECT_EQ(5, f.raster.phase.PatternBit);
    EXPECT_EQ(2, f.raster.phase.PatternStep);
  }
  // One end at the reach is drawn.
  testing::RasterFixture f;
  DrawLine(f.raster, -9, 0, -200, 200, attrFor(0, 0, 1), true);
  EXPECT_NE(0, f.raster.phase.PatternBit);
}

TEST(DrawLineTest, FeedLineIsCutToTheBandReachWithItsPatternBit) {
  // Band 1 reaches rows 87 to 200.  Period 16: from row 87 the pattern
  // starts at bit (87 - 0) div 16 = 5, stepped 15 times before bit 6.
  testing::RasterFixture f;
  f.setBand(1);
  f.settings.LinePatternTable[1] = 1u << 5;
  DrawLine(f.raster, 0, 40, 3000, 40, attrFor(1, 0, 16), true);
  Dots expected;
  for (int row = 96; row <= 101; ++row) expected.insert({row, 40});
  EXPECT_EQ(expected, f.dots());

  // Drawn the other way: from row 200 with bit (400 - 200) div 16 = 12.
  testing::RasterFixture g;
  g.setBand(1);
  g.settings.LinePatternTable[1] = 1u << 12;
  DrawLine(g.raster, 400, 40, -3000, 40, attrFor(1, 0, 16), true);
  expected.clear();
  for (int row = 186; row <= 191; ++row) expected.insert({row, 40});
  EXPECT_EQ(expected, g.dots());
}

TEST(DrawLineTest, FeedLineCutStopsAtTheReach) {
  // A solid feed line through band 1 steps 87 to 200: 114 steps.
  testing::RasterFixture f;
  f.setBand(1);
  DrawLine(f.raster, -5000, 40, 5000, 40, 0, true);
  EXPECT_EQ(96u, f.dots().size());
  EXPECT_EQ((((87 + 5000) / 1) + 114) % 32, f.raster.phase.PatternBit);
}

TEST(DrawLineTest, SlantedLineIsNotCut) {
  // Row 96 is the 97th step: governed by bit 97 mod 32 = 1.
  testing::RasterFixture f;
  f.setBand(1);
  f.settings.LinePatternTable[0] = ~(1u << 1);
  DrawLine(f.raster, 0, 0, 300, 300, 0, true);
  EXPECT_EQ(0u, f.dots().count({96, 96}));
  EXPECT_EQ(1u, f.dots().count({97, 97}));

  // Without clipping nothing is skipped either.
  testing::RasterFixture g;
  g.setBand(1);
  DrawLine(g.raster, 0, 40, 300, 40, 0, false);
  EXPECT_EQ((301 % 32), g.raster.phase.PatternBit);
}

// A run of the counter is the steps that step() finds governed by bits of
// one value: the same phase after it, and the next step's bit differs
// unless the run stopped at its limit.
TEST(PatternCounterTest, NextRunIsTheStepsOfOneBitValue) {
  const uint32_t patterns[] = {0xFFFF0000, 0x0F0F3C71, 0x80000001, 0xAAAAAAAA, 0xFFFFFFFE};
  for (uint32_t pattern : patterns) {
    for (int period : {1, 2, 7, 128}) {
      for (const PatternPhase from :
           {PatternPhase{0, 0}, PatternPhase{31, 0}, PatternPhase{5, 1}}) {
        if (from.PatternStep >= period) continue;
        for (int64_t most : {1, 3, 40, 5000}) {
          SCOPED_TRACE(::testing::Message() << std::hex << pattern << std::dec << " period "
                                            << period << " most " << most);
          PatternCounter runs(from, 0, period, pattern);
          PatternCounter steps(from, 0, period, pattern);
          int64_t taken = 0;
          while (taken < 3 * 32 * period) {
            bool set;
            const int64_t n = runs.nextRun(most, set);
            ASSERT_GE(n, 1);
            ASSERT_LE(n, most);
            for (int64_t k = 0; k < n; ++k) ASSERT_EQ(set, steps.step()) << "step " << taken + k;
            taken += n;
            ASSERT_EQ(steps.phase().PatternBit, runs.phase().PatternBit);
            ASSERT_EQ(steps.phase().PatternStep, runs.phase().PatternStep);
            if (n < most) {
              PatternCounter next = steps;
              ASSERT_NE(set, next.step()) << "step " << taken;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace qorda

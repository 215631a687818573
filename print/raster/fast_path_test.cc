// The fast drawing against the literal stepping it replaces: for every
// line, arc, pen, pattern and band position both must set the same band
// bytes and leave the same pattern phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "print/raster/arc_table.h"
#include "print/raster/arcs.h"
#include "print/raster/lines.h"
#include "print/raster/pen_shapes.h"
#include "print/raster/pen_spans.h"
#include "print/raster/step_search.h"
#include "testing/raster_fixture.h"

namespace qorda {
namespace {

constexpr double kPi = std::numbers::pi;

constexpr uint16_t attrFor(int pattern, int pen, int period) {
  return static_cast<uint16_t>(((period - 1) << 6) | (pen << 3) | pattern);
}

struct Drawn {
  std::vector<uint8_t> bytes;
  PatternPhase phase;
};

// Draws once along each path from the same band and phase.
template <typename Draw>
void expectSameOnBothPaths(testing::RasterFixture& f, PatternPhase phase, Draw draw) {
  auto once = [&](DrawingPath path) {
    ClearBand(*f.band);
    f.raster.path = path;
    f.raster.phase = phase;
    draw();
    return Drawn{std::vector<uint8_t>(f.band->bytes.begin(), f.band->bytes.end()), f.raster.phase};
  };
  const Drawn literal = once(DrawingPath::kLiteral);
  const Drawn fast = once(DrawingPath::kFast);
  EXPECT_TRUE(literal.bytes == fast.bytes) << "the band bytes differ";
  EXPECT_EQ(literal.phase.PatternBit, fast.phase.PatternBit);
  EXPECT_EQ(literal.phase.PatternStep, fast.phase.PatternStep);
}

TEST(PenRowsTest, EveryRowOfEveryShapeIsOneRunOfItsDots) {
  for (size_t s = 0; s < kPenShapeCount; ++s) {
    const PenRows& rows = penRows(s);
    size_t dots = 0;
    for (int row = rows.top; row <= rows.bottom; ++row) {
      const size_t k = static_cast<size_t>(row + kPenReach);
      ASSERT_LE(rows.first[k], rows.last[k]) << "shape " << s << " row " << row;
      dots += static_cast<size_t>(rows.last[k] - rows.first[k] + 1);
    }
    EXPECT_EQ(penShapeEnd(kPenShapes, s) - kPenShapes.start[s], dots) << "shape " << s;
  }
}

// The rows table is made by the compiler; here each of its fields is made
// again from the dot lists by stamping them: each row's ends, and whether
// the stamps at two neighbouring centres leave a gap on some row.
TEST(PenRowsTest, TheTableIsWhatStampingTheDotListsGives) {
  constexpr int kSide = 64, kOrigin = 24;
  using Grid = std::array<std::array<bool, kSide>, kSide>;
  // The stamps at (i, t i) for i = 0..n-1, each row's lowest and highest
  // column (lo > hi for none), and whether a row has a gap.
  struct Cover {
    std::array<int, kSide> lo, hi;
    bool gap = false;
  };
  auto cover = [&](size_t s, int t, int n) {
    Grid grid{};
    for (int i = 0; i < n; ++i) {
      for (size_t d = kPenShapes.start[s]; d < penShapeEnd(kPenShapes, s); ++d) {
        const int row = i + penDotRow(kPenShapes.dots[d]) + kOrigin;
        const int column = t * i + penDotColumn(kPenShapes.dots[d]) + kOrigin;
        grid[static_cast<size_t>(row)][static_cast<size_t>(column)] = true;
      }
    }
    Cover c;
    for (size_t r = 0; r < kSide; ++r) {
      c.lo[r] = kSide;
      c.hi[r] = -1;
      for (int x = 0; x < kSide; ++x) {
        if (!grid[r][static_cast<size_t>(x)]) continue;
        if (c.hi[r] >= 0 && x > c.hi[r] + 1) c.gap = true;
        c.lo[r] = std::min(c.lo[r], x);
        c.hi[r] = x;
      }
    }
    return c;
  };
  for (size_t s = 0; s < kPenShapeCount; ++s) {
    SCOPED_TRACE(s);
    const PenRows& rows = penRows(s);
    const Cover one = cover(s, 0, 1);
    for (int row = -kPenReach; row <= kPenReach; ++row) {
      const size_t r = static_cast<size_t>(row + kOrigin);
      const size_t k = static_cast<size_t>(row + kPenReach);
      if (one.lo[r] > one.hi[r]) {
        EXPECT_TRUE(row < rows.top || row > rows.bottom) << "row " << row;
        continue;
      }
      EXPECT_TRUE(row >= rows.top && row <= rows.bottom) << "row " << row;
      EXPECT_EQ(one.lo[r] - kOrigin, int{rows.first[k]}) << "row " << row;
      EXPECT_EQ(one.hi[r] - kOrigin, int{rows.last[k]}) << "row " << row;
    }
    bool joins = !one.gap;
    for (int t = -1; t <= 1; ++t) joins = joins && !cover(s, t, 2).gap;
    for (int row = rows.top; row <= rows.bottom; ++row)
      joins = joins && one.lo[static_cast<size_t>(row + kOrigin)] <=
                           one.hi[static_cast<size_t>(row + kOrigin)];
    ASSERT_EQ(joins, rows.joins);
  }
}

// Centres that turn back, jump or repeat are gathered only as far as the
// stamps join: the runs set what stamping every centre alone sets.
TEST(CentreRunsTest, SetWhatEveryStampSetsAlone) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> centres;  // row, column
  };
  const Case cases[] = {
      {"rows back and forth", {{100, 50}, {101, 51}, {100, 52}, {101, 53}, {99, 54}}},
      {"a jump", {{100, 50}, {101, 51}, {106, 58}, {107, 58}}},
      {"a jump along the row", {{100, 50}, {100, 51}, {100, 60}, {101, 61}}},
      {"a run growing both ways", {{120, 60}, {120, 61}, {120, 59}, {121, 58}}},
      {"the same centre again", {{130, 70}, {130, 70}, {131, 71}}},
      {"across the band's first row", {{90, 40}, {91, 41}, {92, 41}, {93, 42}, {94, 42}}},
  };
  for (size_t shape : {size_t{0}, size_t{4}, size_t{15}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(shape);
      testing::RasterFixture f;
      f.setBand(1);
      const PenStamper pen(f.raster, shape);
      CentreRuns runs(pen);
      for (auto [row, column] : c.centres) runs.add(row, column);
      runs.end();
      const testing::Dots gathered = f.dots();
      ClearBand(*f.band);
      for (auto [row, column] : c.centres) pen.stamp(row, column, column);
      EXPECT_EQ(f.dots(), gathered);
    }
  }
}

// From any guess, in range or not, the search finds the step that plain
// bisection finds, for every place of that step in ranges of any length.
TEST(StepSearchTest, SearchFromAGuessFindsTheBisectedStep) {
  for (int64_t low = -2; low <= 1; ++low) {
    for (int64_t high = low - 1; high <= low + 40; ++high) {
      for (int64_t from = low - 1; from <= high + 2; ++from) {
        auto past = [&](int64_t k) { return k >= from; };
        const int64_t expected = firstStepWhere(low, high, past);
        for (int64_t guess = low - 50; guess <= high + 50; guess += 3)
          ASSERT_EQ(expected, firstStepNear(low, high, guess, past))
              << low << ".." << high << " from " << from << " guess " << guess;
      }
    }
  }
}

// The solved first step of a line whose minor moves reach a count is the
// one bisection finds, for every count of lines short and long, steep and
// shallow, and for lines of no minor move.
TEST(StepSearchTest, SolvedMovesAreTheBisectedStep) {
  std::vector<std::pair<int64_t, int64_t>> lines;  // major, minor
  for (int64_t major = 1; major <= 40; ++major) {
    for (int64_t minor = 0; minor <= major; ++minor) lines.emplace_back(major, minor);
  }
  for (auto line :
       {std::pair<int64_t, int64_t>{65535, 65534}, {65535, 1}, {40000, 12345}, {997, 3}})
    lines.push_back(line);
  for (auto [major, minor] : lines) {
    const int64_t stride = major > 1000 ? major / 97 : 1;
    for (int64_t m = -2; m <= minor + 2; m += m < 2 || m > minor - 2 ? 1 : stride) {
      const int64_t expected =
          firstStepWhere(0, major, [&](int64_t k) { return minorMoves(k, major, minor) >= m; });
      ASSERT_EQ(expected, firstStepWithMoves(m, major, minor)) << major << " " << minor << " " << m;
    }
  }
}

TEST(ArcWalkTest, StepByStepGivesTheSearchedPoints) {
  auto table = std::make_unique<ArcTable>();
  for (int32_t R : {1, 2, 5, 10, 97, 1000, 23170, 32767}) {
    BuildArcTable(*table, R);
    ArcWalk walk(*table);
    const int32_t turn = 4 * table->L;
    for (int32_t p = 0; p <= turn + 3; ++p) ASSERT_EQ(ArcPoint(*table, p), walk.at(p)) << R;
    for (int32_t p = 2 * turn; p >= turn - 3; --p) ASSERT_EQ(ArcPoint(*table, p), walk.at(p)) << R;
    for (int32_t p : {7, 3 * turn, 1, turn / 3}) ASSERT_EQ(ArcPoint(*table, p), walk.at(p)) << R;
  }
}

// The closed forms against the walked table: every radius up to 400, the
// radii where the walk's terms grow past 16 bits, the largest, and random
// ones give the same N, S, L, counts, dots (searched or walked either way)
// and positions of angles.
TEST(ArcCircleTest, ClosedFormsGiveTheWalkedCircle) {
  auto table = std::make_unique<ArcTable>();
  std::vector<int32_t> radii;
  for (int32_t R = 1; R <= 400; ++R) radii.push_back(R);
  for (int32_t R : {997, 1000, 4096, 16383, 16500, 16600, 20000, 23170, 23171, 32766, 32767})
    radii.push_back(R);
  std::mt19937 rng(5);
  for (int i = 0; i < 20; ++i)
    radii.push_back(std::uniform_int_distribution<int32_t>(401, 32767)(rng));
  for (int32_t R : radii) {
    SCOPED_TRACE(R);
    BuildArcTable(*table, R);
    const ArcCircle circle(R);
    ASSERT_EQ(table->N, circle.N());
    ASSERT_EQ(table->S, circle.S());
    ASSERT_EQ(table->L, circle.L());
    for (int32_t v = 0; v <= table->S; ++v) ASSERT_EQ(Count(*table, v), circle.count(v)) << v;
    const int32_t turn = 4 * table->L;
    ArcCircleWalk forward(circle), backward(circle);
    for (int32_t p = 0; p <= turn + 3; ++p) {
      ASSERT_EQ(ArcPoint(*table, p), circle.point(p)) << p;
      ASSERT_EQ(ArcPoint(*table, p), forward.at(p % table->L, (p / table->L) % 4)) << p;
    }
    for (int32_t p = turn + 3; p >= 0; --p) ASSERT_EQ(ArcPoint(*table, p), backward.at(p)) << p;
    for (double theta : {0.0, 0.1, 1.0, kPi / 4, 2.5, kPi, 5.0, 2 * kPi, 7.0, 20.0})
      ASSERT_EQ(ArcPosition(*table, theta), ArcPosition(circle, theta)) << theta;
  }
}

// The octant's ends and the positions of angles about the quarters' ends,
// where the search of a position steps back to one it asked already, over
// radii spread across the whole range.
TEST(ArcCircleTest, RadiiAcrossTheRangeEndTheirOctantsAsWalked) {
  auto table = std::make_unique<ArcTable>();
  for (int32_t R = 1; R <= 32767; R += R < 64 ? 1 : 37) {
    SCOPED_TRACE(R);
    BuildArcTable(*table, R);
    const ArcCircle circle(R);
    ASSERT_EQ(table->N, circle.N());
    ASSERT_EQ(table->S, circle.S());
    ASSERT_EQ(table->L, circle.L());
    for (double theta : {kPi / 2, 3 * kPi / 2 + 1e-6, 2 * kPi - 1e-9, 2 * kPi, 4 * kPi + 0.01})
      ASSERT_EQ(ArcPosition(*table, theta), ArcPosition(circle, theta)) << theta;
  }
}

// The positions of a quarter where its offsets pass a value, solved from
// the closed forms, against a scan of the walked quarter: every value for
// the small radii, a spread of values for the large ones.
TEST(ArcCircleTest, SolvedPositionsAreTheFirstOfTheScannedQuarter) {
  auto table = std::make_unique<ArcTable>();
  std::vector<int32_t> radii;
  for (int32_t R = 1; R <= 300; ++R) radii.push_back(R);
  for (int32_t R : {997, 4096, 16500, 23170, 32767}) radii.push_back(R);
  for (int32_t R : radii) {
    SCOPED_TRACE(R);
    BuildArcTable(*table, R);
    const ArcCircle circle(R);
    const int32_t L = table->L;
    // Quarter 0 holds the offsets unturned: (a, b) is (row, column).
    std::vector<ArcOffset> quarter;
    for (int32_t p = 0; p < L; ++p) quarter.push_back(ArcPoint(*table, p));
    auto scan = [&](auto holds) {
      int32_t r = 0;
      while (r < L && !holds(quarter[static_cast<size_t>(r)])) ++r;
      return r;
    };
    const int32_t stride = R <= 300 ? 1 : R / 97;
    for (int32_t v = -2; v <= R + 2; v += v < 2 || v > R - 2 ? 1 : stride) {
      ASSERT_EQ(scan([&](ArcOffset o) { return o.row <= v; }), circle.firstAtMost(v)) << v;
      ASSERT_EQ(scan([&](ArcOffset o) { return o.column >= v; }), circle.firstAtLeast(v)) << v;
    }
  }
}

// Lines that cross the band's edges and the column window in the ways the
// fast path computes: steps entering and leaving the pen's reach, minor
// steps rebuilt part way, dashes across the cut, runs on one row.
TEST(FastPathTest, LinesAtTheEdgesOfTheBand) {
  struct Case {
    const char* what;
    int band;
    int r0, c0, r1, c1;
    uint16_t attr;
    bool clip;
  };
  const Case cases[] = {
      {"steep, across three bands", 1, 0, 10, 290, 60, attrFor(0, 3, 1), true},
      {"steep, upward", 1, 290, 60, 0, 10, attrFor(0, 7, 1), true},
      {"shallow, across the page", 1, 50, 0, 150, 5000, attrFor(0, 2, 1), true},
      {"shallow, leftward and up", 1, 150, 4000, 60, 7, attrFor(1, 5, 3), true},
      {"diagonal", 2, 0, 0, 400, 400, attrFor(1, 7, 2), true},
      {"along the feed, cut", 2, -100, 30, 900, 30, attrFor(1, 7, 5), true},
      {"along the feed, unclipped", 2, -100, 30, 900, 30, attrFor(1, 7, 5), false},
      {"along the print line", 0, 40, -20, 40, 6000, attrFor(1, 4, 7), true},
      {"a single point at the band's last row", 0, 95, 17, 95, 17, attrFor(0, 7, 1), true},
      {"ending eight rows above the band", 1, 0, 0, 88, 50, attrFor(0, 7, 1), true},
      {"starting eight rows below the band", 1, 200, 0, 300, 50, attrFor(0, 7, 1), true},
      {"unclipped, far away", 3, 0, 0, 20, 100, attrFor(1, 1, 4), false},
      {"columns at the window's ends", 0, 10, 95, 80, 105, attrFor(0, 7, 1), true},
      {"long dashes, long period", 1, 0, 3, 300, 1500, attrFor(1, 6, 128), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::RasterFixture f;
    f.settings.LinePatternTable[1] = 0x0F0F3C71;
    f.run.ColumnLow = 100;
    f.run.ColumnHigh = 4900;
    f.settings.maxDot = 4800;
    f.setBand(c.band);
    expectSameOnBothPaths(f, PatternPhase{}, [&] {
      DrawLine(f.raster, static_cast<int16_t>(c.r0), static_cast<int16_t>(c.c0),
               static_cast<int16_t>(c.r1), static_cast<int16_t>(c.c1), c.attr, c.clip);
    });
  }
}

TEST(FastPathTest, ArcsAtTheEdgesOfTheBand) {
  struct Case {
    const char* what;
    int band;
    int32_t cr, cc, R;
    double a0, a1;
    uint16_t attr;
    int height = 96;
  };
  const Case cases[] = {
      {"a full circle over five bands", 2, 250, 300, 240, 0, 2 * kPi, attrFor(0, 7, 1)},
      {"a dashed circle", 2, 250, 300, 240, 0, 2 * kPi, attrFor(1, 3, 2)},
      {"many turns, solid", 1, 150, 300, 120, 0.3, 30 * kPi, attrFor(0, 5, 1)},
      {"many turns, dashed", 1, 150, 300, 120, 0.3, 30 * kPi, attrFor(1, 2, 9)},
      {"backward, many turns", 1, 150, 300, 50, 25 * kPi, kPi / 3, attrFor(1, 4, 1)},
      {"forty turns, solid", 1, 150, 300, 70, 1, 1 + 80 * kPi, attrFor(0, 2, 1)},
      {"forty turns, dashed", 1, 150, 300, 70, 1, 1 + 80 * kPi, attrFor(1, 2, 3)},
      {"the band through the centre only", 1, 140, 300, 2000, 0, 2 * kPi, attrFor(0, 7, 1)},
      // Stretched, circles of this size draw through their turn held.
      {"a large circle across the band's top", 3, 900, 600, 600, 0, 2 * kPi, attrFor(0, 5, 1)},
      {"a large dashed circle across its side", 2, 250, 600, 600, 0, 2 * kPi, attrFor(1, 3, 2)},
      {"a large arc of a quarter and more", 1, -300, 900, 700, 0.1, kPi / 2 + 0.4,
       attrFor(1, 0, 1)},
      {"a large arc of many turns, dashed", 2, 500, 600, 500, 0.3, 12 * kPi, attrFor(1, 3, 5)},
      {"a large arc of many turns, solid", 2, 500, 600, 500, 0.3, 12 * kPi, attrFor(0, 7, 1)},
      {"a large arc of many turns, backward", 0, 400, 600, 450, 13 * kPi, 0.2, attrFor(1, 2, 3)},
      {"a large arc of whole turns", 4, 100, 700, 520, 2 * kPi, 8 * kPi, attrFor(1, 0, 7)},
      {"a large arc ending in the band", 1, 140, 600, 500, 0.3, 4.5 * kPi + 0.03, attrFor(1, 0, 1)},
      {"a large arc starting in the band, backward", 1, 140, 600, 500, 4.5 * kPi + 0.02, 0.3,
       attrFor(1, 0, 1)},
      {"a large arc ending in the band, backward", 1, 140, 600, 500, 4.6 * kPi, 2.5 * kPi - 0.03,
       attrFor(1, 0, 1)},
      {"radius one", 0, 3, 3, 1, 0, 2 * kPi, attrFor(0, 7, 1)},
      {"one position", 0, 50, 50, 30, 1, 1, attrFor(0, 7, 1)},
      {"rows beyond 16 bits", 0, -32000, 500, 32050, 0, 2 * kPi, attrFor(0, 2, 1)},
      {"columns beyond 16 bits", 0, 60, 32000, 1500, 0, 2 * kPi, attrFor(0, 2, 1)},
      {"columns far right of the page, held", 1, 140, 16000, 15000, 0, 2 * kPi, attrFor(0, 7, 1)},
      {"columns up to the last of 16 bits", 1, 140, 17000, 15765, 0, 2 * kPi, attrFor(0, 7, 1)},
      {"columns far left of the page, held", 1, 140, -9000, 9100, 0, 2 * kPi, attrFor(0, 6, 1)},
      // Centres beyond 16 bits are stamped wrapped, which brings some back
      // to the band: the circle's top to the page's last rows, its right
      // edge to the first columns (where a solid pen's stamps of its left
      // edge hide them), and on a page long enough for the band's own rows
      // to wrap, the rows just above it to the page's end.
      {"rows wrapped back into the band", 340, -80, 300, 32767, 0, 2 * kPi, attrFor(0, 2, 1)},
      {"rows wrapped back, dashed", 340, -80, 300, 32767, 0.5, 4 * kPi, attrFor(1, 3, 2)},
      {"columns wrapped back, dashed", 1, 140, 32767, 32767, 0, 2 * kPi, attrFor(1, 7, 3)},
      {"rows wrapped, the band's too", 4096, -32700, 300, 100, 0, 2 * kPi, attrFor(0, 7, 1), 8},
      // Stretched, a top beyond 16 bits cut back into the first band, and
      // the chords across the cut drawn over every row of the page.
      {"a stretched top cut back into the band", 0, 28076, 300, 30000, 0, 2 * kPi,
       attrFor(1, 7, 1)},
      {"chords across the cut", 1, 28076, -19823, 30000, 0, 2 * kPi, attrFor(1, 7, 1)},
  };
  for (bool stretched : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(stretched);
      testing::RasterFixture f;
      f.settings.LinePatternTable[1] = 0xF0F0FF03;
      f.settings.adjustUsed = stretched;
      f.settings.adjustX = stretched ? 1.25 : 1.0;
      f.settings.adjustY = stretched ? 0.75 : 1.0;
      f.bandHeight = c.height;
      f.setBand(c.band);
      expectSameOnBothPaths(f, PatternPhase{},
                            [&] { DrawArc(f.raster, c.cr, c.cc, c.R, c.a0, c.a1, c.attr); });
    }
  }
}

// Stretched arcs drawn band after band by one rasteriser, as a band worker
// draws them: the turns it holds from one band and arc serve the next arcs
// of the same radius (other centres, angles, directions and patterns) and
// the later bands.
TEST(FastPathTest, StretchedArcsOverBandsShareTheTurnsHeld) {
  struct Arc {
    int32_t cr, cc, R;
    double a0, a1;
    uint16_t attr;
  };
  const Arc arcs[] = {
      {700, 400, 700, 0, 2 * kPi, attrFor(0, 7, 1)},
      {500, 900, 700, 1.0, 1.0 + 6 * kPi, attrFor(1, 3, 2)},
      {900, 300, 700, 5 * kPi, 0.5, attrFor(1, 0, 9)},
      {-200, 1200, 1500, 0.2, 2.5, attrFor(0, 4, 1)},
      {300, 600, 450, 0, 2 * kPi, attrFor(1, 6, 1)},
      {1300, 2000, 2500, 0, 4 * kPi, attrFor(1, 2, 4)},
  };
  testing::RasterFixture fast, literal;
  for (testing::RasterFixture* f : {&fast, &literal}) {
    f->settings.LinePatternTable[1] = 0xF0F0FF03;
    f->settings.adjustUsed = true;
    f->settings.adjustX = 1.2;
    f->settings.adjustY = 0.9;
  }
  literal.raster.path = DrawingPath::kLiteral;
  for (int band = 0; band <= 16; ++band) {
    SCOPED_TRACE(band);
    for (testing::RasterFixture* f : {&fast, &literal}) {
      ClearBand(*f->band);
      f->setBand(band);
    }
    for (const Arc& c : arcs) {
      SCOPED_TRACE(c.R);
      for (testing::RasterFixture* f : {&fast, &literal}) {
        f->raster.phase = PatternPhase{5, 0};
        DrawArc(f->raster, c.cr, c.cc, c.R, c.a0, c.a1, c.attr);
      }
      EXPECT_EQ(literal.raster.phase.PatternBit, fast.raster.phase.PatternBit);
      EXPECT_EQ(literal.raster.phase.PatternStep, fast.raster.phase.PatternStep);
    }
    EXPECT_TRUE(literal.band->bytes == fast.band->bytes) << "the band bytes differ";
  }
}

// Stretched large circles just beyond the window's first and last
// columns, the widest pen reaching back into it: the chords left out as
// beyond the window must set nothing.
TEST(FastPathTest, StretchedCirclesWhosePenAloneReachesTheWindow) {
  // The circle's columns reach 750 dots from its centre (0.75 of 1000).
  for (int32_t beyond = 6; beyond <= 9; ++beyond) {
    for (const int32_t cc : {5119 + beyond - 750, -beyond + 750}) {
      SCOPED_TRACE(::testing::Message() << "centre column " << cc);
      testing::RasterFixture f;
      f.settings.adjustUsed = true;
      f.settings.adjustX = 1.25;
      f.settings.adjustY = 0.75;
      f.settings.PenWidthTable[0] = 15;
      f.setBand(1);
      expectSameOnBothPaths(f, PatternPhase{}, [&] {
        DrawArc(f.raster, 140, cc, 1000, 0, 2 * kPi, attrFor(0, 0, 1));
      });
    }
  }
}

// More large stretched circles than the turns held have room for: the
// turns given up for the later ones are walked again where they are drawn
// again, and each circle draws as it does with nothing held before it.
TEST(FastPathTest, StretchedCirclesBeyondTheRoomHeldDrawAsWithNoneHeld) {
  testing::RasterFixture shared, fresh;
  for (testing::RasterFixture* f : {&shared, &fresh}) {
    f->settings.LinePatternTable[1] = 0xF0F0FF03;
    f->settings.adjustUsed = true;
    f->settings.adjustX = 1.1;
    f->settings.adjustY = 0.95;
  }
  for (int band = 0; band <= 1; ++band) {
    SCOPED_TRACE(band);
    for (int32_t R = 11000; R <= 15000; R += 100) {
      SCOPED_TRACE(R);
      const int32_t cr = 100 - static_cast<int32_t>(std::lround(R * 1.1));
      const auto attr = attrFor(R % 200 == 0 ? 0 : 1, 3, 1);
      fresh.arcs->chordTurns.reset();
      for (testing::RasterFixture* f : {&shared, &fresh}) {
        ClearBand(*f->band);
        f->setBand(band);
        f->raster.phase = PatternPhase{};
        DrawArc(f->raster, cr, 2500, R, 0, 2 * kPi, attr);
      }
      EXPECT_TRUE(fresh.band->bytes == shared.band->bytes) << "the band bytes differ";
      EXPECT_EQ(fresh.raster.phase.PatternBit, shared.raster.phase.PatternBit);
      EXPECT_EQ(fresh.raster.phase.PatternStep, shared.raster.phase.PatternStep);
    }
  }
}

// The widest shapes along strokes whose centres turn within the band: the
// stamps gathered per band row must set what each stamp sets.
TEST(FastPathTest, WideShapesAlongTurningStrokes) {
  struct Case {
    const char* what;
    int shape;
    int32_t cr, R;
    uint16_t attr;
  };
  const Case cases[] = {
      {"a small circle inside the band", 15, 140, 6, attrFor(0, 0, 1)},
      {"a circle across the band's first row", 12, 96, 11, attrFor(0, 0, 1)},
      {"a circle across the band's last row", 9, 191, 25, attrFor(0, 0, 1)},
      {"dashed, short dashes", 15, 150, 30, attrFor(1, 0, 1)},
      {"radius one", 14, 100, 1, attrFor(0, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::RasterFixture f;
    f.settings.LinePatternTable[1] = 0xAAAAAAAA;
    f.settings.PenWidthTable[0] = static_cast<uint8_t>(c.shape);
    f.setBand(1);
    expectSameOnBothPaths(f, PatternPhase{},
                          [&] { DrawArc(f.raster, c.cr, 300, c.R, 0.2, 0.2 + 4 * kPi, c.attr); });
    expectSameOnBothPaths(f, PatternPhase{}, [&] {
      DrawLine(f.raster, static_cast<int16_t>(c.cr - 3 * c.R), 300,
               static_cast<int16_t>(c.cr + 3 * c.R), static_cast<int16_t>(300 + c.R), c.attr, true);
    });
  }
}

// Solid arcs set a band row at a time from each octant's centre rows: every
// shape, bands of heights that are and are not whole blocks of rows, arcs
// that start or end within an octant or at its end, octants that only the
// pen's reach brings to the band, and columns cut by the window.
TEST(FastPathTest, SolidArcsSetByBandRows) {
  struct Case {
    const char* what;
    int32_t cr, cc, R;
    double a0, a1;
  };
  const Case cases[] = {
      {"a circle across the band", 130, 300, 90, 0, 2 * kPi},
      {"a circle within the band", 140, 300, 12, 0, 2 * kPi},
      {"from within an octant to within another", 110, 300, 70, 0.3, 2.9},
      {"ending at the octants' meeting", 120, 300, 60, kPi / 4, 3 * kPi / 4},
      {"backward over the first row", 50, 300, 60, 5.5, 0.2},
      {"only the top rows within the reach below", 40, 300, 60, 0, 2 * kPi},
      {"only the bottom rows within the reach above", 250, 300, 60, 0, 2 * kPi},
      {"cut by the window's ends", 120, 40, 200, 0, 2 * kPi},
      {"a large circle's sides across the band: runs of many rows", 130, 2100, 1900, 0, 2 * kPi},
      {"a large circle's top within the band: rows of many columns", 2000, 300, 1880, 2.5, 3.8},
      {"an octant's end, where the count stops", 130, 300, 61, kPi / 8, 3 * kPi / 8},
  };
  // Bands of 90 and 91 rows (printers of 9 and 7 pins) end within a vector.
  for (int height : {8, 24, 40, 90, 91, 96}) {
    for (size_t shape = 0; shape < kPenShapeCount; ++shape) {
      for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(::testing::Message() << "shape " << shape << " band height " << height);
        testing::RasterFixture f;
        f.bandHeight = height;
        f.run.ColumnLow = 20;
        f.settings.maxDot = 400;
        f.settings.PenWidthTable[0] = static_cast<uint8_t>(shape);
        // A band from about page row 96 whatever its height, the arcs moved
        // with it.
        f.setBand(96 / height);
        const int32_t shift = f.run.FirstRow - 96;
        expectSameOnBothPaths(f, PatternPhase{}, [&] {
          DrawArc(f.raster, c.cr + shift, c.cc, c.R, c.a0, c.a1, attrFor(0, 0, 1));
        });
      }
    }
  }
}

// A circle's side beyond the window's columns sets nothing, and is left
// out; one that only the pen's reach brings into the window is drawn.  The
// window is columns 20 to 399, the widest pen reaches 8 columns left and 7
// right: every shape, solid and dashed, each quarter alone and whole
// circles, across and within the band.
TEST(FastPathTest, ArcSidesAtTheWindowsColumns) {
  struct Case {
    const char* what;
    int32_t cc, R;
  };
  const Case cases[] = {
      {"the right side where the widest pen reaches the last column", 300, 107},
      {"the right side a column beyond its reach", 300, 108},
      {"the left side where the widest pen reaches the first column", 120, 107},
      {"the left side a column beyond its reach", 120, 108},
      {"both sides beyond the window", 210, 1500},
      {"the whole circle beyond the last column", 600, 150},
  };
  const double quarters[][2] = {{0, 2 * kPi},     {0, kPi / 2},         {kPi / 2, kPi},
                                {kPi, 1.5 * kPi}, {1.5 * kPi, 2 * kPi}, {3 * kPi, 0.2}};
  for (size_t shape = 0; shape < kPenShapeCount; ++shape) {
    for (int pattern : {0, 1}) {
      for (const Case& c : cases) {
        for (const auto& angles : quarters) {
          SCOPED_TRACE(c.what);
          SCOPED_TRACE(::testing::Message() << "shape " << shape << " pattern " << pattern
                                            << " from " << angles[0] << " to " << angles[1]);
          testing::RasterFixture f;
          f.run.ColumnLow = 20;
          f.settings.maxDot = 400;
          f.settings.PenWidthTable[0] = static_cast<uint8_t>(shape);
          f.settings.LinePatternTable[1] = 0xF0F0FF03;
          f.setBand(1);
          for (int32_t cr : {140, 96 + 100, 96 - 60}) {
            expectSameOnBothPaths(f, PatternPhase{}, [&] {
              DrawArc(f.raster, cr, c.cc, c.R, angles[0], angles[1], attrFor(pattern, 0, 2));
            });
          }
        }
      }
    }
  }
}

// Many large circles over one band, as a drawing of circles has them: their
// sides, tops and bottoms across the band's first and last rows, solid and
// dashed, with every pen shape, drawn one after another into the same band.
TEST(FastPathTest, ManyCirclesInOneBand) {
  std::mt19937 rng(20261221);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    testing::RasterFixture f;
    f.bandHeight = uniform(0, 1) ? 96 : uniform(1, 96);
    f.setBand(uniform(0, 20));
    f.settings.maxDot = static_cast<uint16_t>(uniform(400, 5120));
    for (size_t i = 0; i < 8; ++i) {
      f.settings.PenWidthTable[i] = static_cast<uint8_t>(uniform(0, 15));
      f.settings.LinePatternTable[i] = i == 0 ? 0xFFFFFFFF : static_cast<uint32_t>(rng());
    }
    struct Circle {
      int32_t cr, cc, R;
      uint16_t attr;
    };
    std::vector<Circle> circles;
    for (int n = uniform(2, 12); n > 0; --n) {
      const int32_t R = uniform(20, 2500);
      // Rows from the band's middle to the circle's top or bottom, a few
      // rows either way, or to any row of it.
      const int32_t middle = f.run.FirstRow + f.bandHeight / 2;
      const int32_t edge = uniform(-R - 110, -R + 110) * (uniform(0, 1) ? 1 : -1);
      const int32_t cr = middle + (uniform(0, 1) ? edge : uniform(-R, R));
      const auto pattern = static_cast<int>(uniform(0, 3) == 0 ? uniform(1, 7) : 0);
      circles.push_back(
          {cr, uniform(-200, 5300), R, attrFor(pattern, uniform(0, 7), uniform(1, 4))});
    }
    // Each from a fresh pattern, as the band loop draws its elements.
    expectSameOnBothPaths(f, PatternPhase{}, [&] {
      for (const Circle& c : circles) {
        f.raster.phase = PatternPhase{};
        DrawArc(f.raster, c.cr, c.cc, c.R, 0, 2 * kPi, c.attr);
      }
    });
    if (HasFailure()) break;
  }
}

// Solid lines set a band row at a time from their centre rows, the steep
// ones put a run of rows of one column at a time and the shallow ones a
// row's run of columns at a time: every shape, bands of heights that are
// and are not whole blocks of rows or whole vectors, lines whose ends lie within the band
// or only the pen's reach brings to it, runs shorter and longer than a
// vector's rows, short lines stepped whole past the reach, columns cut by
// the window and columns beyond those held in 16 bits.
TEST(FastPathTest, SolidLinesSetByBandRows) {
  struct Case {
    const char* what;
    int r0, c0, r1, c1;  // rows from the band's first
  };
  const Case cases[] = {
      {"steep, across the band", -60, 100, 200, 190},
      {"steep, leftward and up, within the band", 80, 150, 10, 120},
      {"steep, ending in the reach above", -50, 100, -3, 110},
      {"steep, starting in the reach below", 97, 100, 160, 70},
      {"a diagonal", -20, 50, 130, 200},
      {"next to the diagonal: runs of one and two rows", -20, 50, 131, 200},
      {"steep, runs of ten and eleven rows", -60, 100, 200, 126},
      {"steep, runs of exactly eight rows, upward", 200, 300, -40, 270},
      {"steep, one column move within the page", -300, 100, 400, 101},
      {"shallow, across the band", -10, 20, 110, 390},
      {"shallow, next to the diagonal", -20, 50, 130, 201},
      {"nearly along the print line, runs of a row over a hundred columns", 30, 10, 34, 900},
      {"nearly along the print line, leftward and up, across the band", 130, 900, -40, 10},
      {"shallow and short, past the reach either side", -30, 200, 4, 240},
      {"shallow and short, leftward, into the reach below", 90, 300, 110, 250},
      {"one row, cut by the window's ends", 40, -30, 40, 900},
      {"steep, far right of the page", -40, 30000, 150, 32767},
      {"shallow, from far left into the page", 0, -32768, 90, 150},
      {"steep, from far right to the window", -40, 20000, 150, 200},
  };
  // Bands of 90 and 91 rows (printers of 9 and 7 pins) end within a vector.
  for (int height : {8, 24, 40, 90, 91, 96}) {
    for (size_t shape = 0; shape < kPenShapeCount; ++shape) {
      for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(::testing::Message() << "shape " << shape << " band height " << height);
        testing::RasterFixture f;
        f.bandHeight = height;
        f.run.ColumnLow = 20;
        f.settings.maxDot = 400;
        f.settings.PenWidthTable[0] = static_cast<uint8_t>(shape);
        f.setBand(96 / height);
        const int32_t top = f.run.FirstRow;
        for (bool clip : {true, false}) {
          expectSameOnBothPaths(f, PatternPhase{}, [&] {
            DrawLine(f.raster, static_cast<int16_t>(top + c.r0), static_cast<int16_t>(c.c0),
                     static_cast<int16_t>(top + c.r1), static_cast<int16_t>(c.c1), attrFor(0, 0, 1),
                     clip);
          });
        }
      }
    }
  }
}

// Short solid strokes (a label's) are set from their own centre rows at
// once: every shape, strokes of a point, one step, the font's slopes and
// the longest a short stroke takes (and one step more, which the line's
// own stepping takes) in all four directions, within the band, across its
// first and last rows, in bands of heights that are and are not whole
// blocks (90 and 91 rows: 9 and 7 pins a pass), and cut by the window's
// columns.
TEST(FastPathTest, ShortStrokesInEveryDirection) {
  struct Move {
    int dr, dc;
  };
  const Move moves[] = {{0, 0},   {0, 1},  {1, 0},   {1, 1},  {2, 1},   {1, 2},
                        {3, 7},   {7, 3},  {5, 5},   {6, 0},  {0, 9},   {11, 4},
                        {47, 20}, {48, 3}, {10, 95}, {3, 96}, {47, 95}, {30, 31}};
  struct Place {
    const char* what;
    int row, column;  // of the stroke's first end; rows from the band's first
  };
  const Place places[] = {
      {"within the band", 30, 200},
      {"across the band's first row", -4, 200},
      {"across the band's last row", 90, 200},
      {"at the window's first columns", 30, 22},
      {"at the window's last columns", 30, 396},
  };
  for (int height : {24, 90, 91, 96}) {
    for (size_t shape = 0; shape < kPenShapeCount; ++shape) {
      testing::RasterFixture f;
      f.bandHeight = height;
      f.run.ColumnLow = 20;
      f.settings.maxDot = 400;
      f.settings.PenWidthTable[0] = static_cast<uint8_t>(shape);
      f.setBand(96 / height);
      for (const Place& p : places) {
        for (const Move& m : moves) {
          for (int sr : {1, -1}) {
            for (int sc : {1, -1}) {
              SCOPED_TRACE(::testing::Message()
                           << p.what << ", shape " << shape << " height " << height << ", by "
                           << sr * m.dr << "," << sc * m.dc);
              const int r0 = f.run.FirstRow + p.row;
              expectSameOnBothPaths(f, PatternPhase{}, [&] {
                DrawLine(f.raster, static_cast<int16_t>(r0), static_cast<int16_t>(p.column),
                         static_cast<int16_t>(r0 + sr * m.dr),
                         static_cast<int16_t>(p.column + sc * m.dc), attrFor(0, 0, 1), true);
              });
              if (HasFailure()) return;
            }
          }
        }
      }
    }
  }
}

// Random short strokes of every shape, solid, anywhere near a band of any
// height from 1 to 96 rows and any window, as the labels' strokes are
// drawn.  Seeded.
TEST(FastPathTest, RandomShortStrokesSetTheSameBytes) {
  std::mt19937 rng(18031);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 3000; ++trial) {
    SCOPED_TRACE(trial);
    testing::RasterFixture f;
    f.bandHeight = uniform(1, 96);
    f.setBand(uniform(0, 40));
    f.settings.maxDot = static_cast<uint16_t>(uniform(1, 5120));
    f.run.ColumnLow = static_cast<int16_t>(uniform(0, 300));
    f.run.ColumnHigh = static_cast<int16_t>(uniform(0, 5127));
    f.settings.PenWidthTable[0] = static_cast<uint8_t>(uniform(0, 15));
    const int r0 = f.run.FirstRow + uniform(-60, f.bandHeight + 60);
    const int c0 = uniform(-20, 5140);
    const int r1 = r0 + uniform(-50, 50);
    const int c1 = c0 + uniform(-100, 100);
    const bool clip = uniform(0, 3) != 0;
    SCOPED_TRACE(::testing::Message()
                 << "stroke " << r0 << "," << c0 << " to " << r1 << "," << c1 << " shape "
                 << int{f.settings.PenWidthTable[0]} << " clip " << clip);
    expectSameOnBothPaths(f, PatternPhase{}, [&] {
      DrawLine(f.raster, static_cast<int16_t>(r0), static_cast<int16_t>(c0),
               static_cast<int16_t>(r1), static_cast<int16_t>(c1), attrFor(0, 0, 1), clip);
    });
    if (HasFailure()) break;
  }
}

// Dashes of four steps and more are drawn each as a solid line from the
// error term rebuilt at its first step; shorter ones step by step.  Dashes
// that cross the band's edges or start before the pen's reach, from phases
// part way through a bit, along the feed and along the print line.
TEST(FastPathTest, DashedLinesDrawnDashByDash) {
  struct Pattern {
    uint32_t bits;
    int period;
  };
  const Pattern patterns[] = {
      {0xFFFF0000, 1}, {0x0F0F0F0F, 1}, {0x0F0F0F0F, 3},  {0xCCCCCCCC, 2}, {0xCCCCCCCC, 1},
      {0xFFFFFFFE, 1}, {0x00000001, 9}, {0x80000001, 40}, {0xF0F3C71E, 2}, {0xAAAAAAAA, 128},
  };
  struct Line {
    const char* what;
    int r0, c0, r1, c1;  // rows from the band's first
  };
  const Line lines[] = {
      {"steep, across the band", -70, 100, 180, 160},
      {"steep, upward, across the band", 170, 400, -60, 300},
      {"shallow, across the band", -20, 10, 120, 900},
      {"shallow, short, past the reach", -25, 300, 5, 340},
      {"along the print line", 30, 500, 30, 20},
  };
  const PatternPhase phases[] = {{0, 0}, {7, 0}, {31, 1}};
  for (size_t shape : {size_t{0}, size_t{3}, size_t{8}, size_t{15}}) {
    for (int height : {8, 96}) {
      for (const Pattern& p : patterns) {
        for (const Line& l : lines) {
          for (const PatternPhase& phase : phases) {
            SCOPED_TRACE(l.what);
            SCOPED_TRACE(::testing::Message()
                         << "shape " << shape << " band height " << height << " pattern "
                         << std::hex << p.bits << std::dec << " period " << p.period << " phase "
                         << phase.PatternBit << "," << phase.PatternStep);
            if (phase.PatternStep >= p.period) continue;
            testing::RasterFixture f;
            f.bandHeight = height;
            f.settings.PenWidthTable[0] = static_cast<uint8_t>(shape);
            f.settings.LinePatternTable[1] = p.bits;
            f.setBand(96 / height);
            const int32_t top = f.run.FirstRow;
            expectSameOnBothPaths(f, phase, [&] {
              DrawLine(f.raster, static_cast<int16_t>(top + l.r0), static_cast<int16_t>(l.c0),
                       static_cast<int16_t>(top + l.r1), static_cast<int16_t>(l.c1),
                       attrFor(1, 0, p.period), true);
            });
          }
        }
      }
    }
  }
}

// Random lines and arcs, pens, patterns, band heights and positions, column
// windows and starting phases.  Seeded: a failure repeats.
TEST(FastPathTest, RandomDrawingsSetTheSameBytes) {
  std::mt19937 rng(20261220);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const uint32_t patterns[] = {0xFFFFFFFF, 0, 0x0F0F0F0F, 0x80000001, 0xFFFF0000, 0xAAAAAAAA};
  for (int trial = 0; trial < 1500; ++trial) {
    SCOPED_TRACE(trial);
    testing::RasterFixture f;
    f.bandHeight = uniform(1, 12) * 8;
    f.setBand(uniform(0, 40));
    f.settings.maxDot = static_cast<uint16_t>(uniform(1, 5120));
    f.run.ColumnLow = static_cast<int16_t>(uniform(0, 300));
    f.run.ColumnHigh = static_cast<int16_t>(uniform(0, 5127));
    for (size_t i = 0; i < 8; ++i) {
      f.settings.PenWidthTable[i] = static_cast<uint8_t>(uniform(0, 15));
      f.settings.LinePatternTable[i] =
          uniform(0, 2) == 0 ? static_cast<uint32_t>(rng()) : patterns[uniform(0, 5)];
    }
    const uint16_t attr = static_cast<uint16_t>(uniform(0, 0x1FFF));
    const int period = ((attr >> 6) & 0x7F) + 1;
    const PatternPhase phase{static_cast<uint16_t>(uniform(0, 31)),
                             static_cast<uint16_t>(uniform(0, period - 1))};
    // Ends near the band or anywhere on a tall page.
    const int middle = f.run.FirstRow + f.bandHeight / 2;
    auto row = [&] {
      return static_cast<int16_t>(uniform(0, 1) ? middle + uniform(-150, 150)
                                                : uniform(-500, 6000));
    };
    auto column = [&] { return static_cast<int16_t>(uniform(-50, 5200)); };
    if (uniform(0, 2) != 0) {
      const int16_t r0 = row(), c0 = column();
      // Some along the feed, some along the print line, some short strokes
      // of any direction as labels draw them.
      const int shape = uniform(0, 4);
      const bool stroke = shape == 4;
      auto near = [&](int16_t at) { return static_cast<int16_t>(at + uniform(-40, 40)); };
      const int16_t r1 = shape == 1 ? r0 : stroke ? near(r0) : row();
      const int16_t c1 = shape == 2 ? c0 : stroke ? near(c0) : column();
      const bool clip = uniform(0, 3) != 0;
      SCOPED_TRACE(::testing::Message() << "line " << r0 << "," << c0 << " to " << r1 << "," << c1
                                        << " attr " << attr << " clip " << clip);
      expectSameOnBothPaths(f, phase, [&] { DrawLine(f.raster, r0, c0, r1, c1, attr, clip); });
    } else {
      const bool stretched = uniform(0, 3) == 0;
      f.settings.adjustUsed = stretched;
      f.settings.adjustX = stretched ? uniform(50, 200) / 100.0 : 1.0;
      f.settings.adjustY = stretched ? uniform(50, 200) / 100.0 : 1.0;
      const int32_t R = uniform(0, 3) == 0 ? uniform(-2, 20) : uniform(20, 1500);
      const double a0 = uniform(0, 62831) / 10000.0;
      const double a1 = uniform(0, 3) == 0 ? a0 : uniform(0, 4 * 62831) / 10000.0;
      const int32_t cr = row();
      const int32_t cc = column();
      SCOPED_TRACE(::testing::Message() << "arc at " << cr << "," << cc << " radius " << R
                                        << " from " << a0 << " to " << a1 << " attr " << attr);
      expectSameOnBothPaths(f, phase, [&] { DrawArc(f.raster, cr, cc, R, a0, a1, attr); });
    }
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace qorda

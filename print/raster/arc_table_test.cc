#include "print/raster/arc_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace qorda {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<ArcOffset> quarter(ArcTable& t, int32_t R) {
  BuildArcTable(t, R);
  std::vector<ArcOffset> out;
  for (int32_t p = 0; p < t.L; ++p) out.push_back(ArcPoint(t, p));
  return out;
}

TEST(ArcTableTest, SmallRadiiGiveTheirQuarters) {
  auto t = std::make_unique<ArcTable>();
  EXPECT_EQ((std::vector<ArcOffset>{{1, 0}}), quarter(*t, 1));
  EXPECT_EQ((std::vector<ArcOffset>{{3, 0}, {3, 1}, {2, 2}, {1, 3}}), quarter(*t, 3));
  EXPECT_EQ((std::vector<ArcOffset>{{5, 0}, {5, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 5}}),
            quarter(*t, 5));
  BuildArcTable(*t, 10);
  EXPECT_EQ(14, t->L);
}

TEST(ArcTableTest, QuartersTurnTowardGrowingColumns) {
  auto t = std::make_unique<ArcTable>();
  BuildArcTable(*t, 1);
  EXPECT_EQ((ArcOffset{1, 0}), ArcPoint(*t, 0));
  EXPECT_EQ((ArcOffset{0, 1}), ArcPoint(*t, 1));
  EXPECT_EQ((ArcOffset{-1, 0}), ArcPoint(*t, 2));
  EXPECT_EQ((ArcOffset{0, -1}), ArcPoint(*t, 3));
  EXPECT_EQ((ArcOffset{1, 0}), ArcPoint(*t, 4));
}

// One turn is a closed 8-connected chain without repeats, every dot within
// half a dot of the true circle.  The large radii need 32-bit stepping: a
// 16-bit error term leaves the circle by hundreds of dots from about 16500.
TEST(ArcTableTest, TurnIsAClosedChainOnTheCircle) {
  auto t = std::make_unique<ArcTable>();
  for (int32_t R : {1, 2, 4, 7, 10, 99, 100, 1000, 16383, 16600, 20000, 32767}) {
    SCOPED_TRACE(R);
    BuildArcTable(*t, R);
    std::set<std::pair<int32_t, int32_t>> seen;
    double worst = 0;
    for (int32_t p = 0; p < 4 * t->L; ++p) {
      ArcOffset a = ArcPoint(*t, p);
      ArcOffset b = ArcPoint(*t, p + 1);
      ASSERT_LE(std::abs(a.row - b.row), 1) << p;
      ASSERT_LE(std::abs(a.column - b.column), 1) << p;
      ASSERT_TRUE(seen.insert({a.row, a.column}).second) << "repeat at " << p;
      worst = std::max(worst, std::fabs(std::hypot(a.row, a.column) - R));
    }
    EXPECT_EQ(ArcPoint(*t, 0), ArcPoint(*t, 4 * t->L));
    EXPECT_LE(worst, 0.5);
  }
}

TEST(ArcTableTest, TableIsKeptForTheSameRadius) {
  auto t = std::make_unique<ArcTable>();
  EXPECT_EQ(-1, t->cachedRadius);
  BuildArcTable(*t, 5);
  t->L = 99;  // a rebuild would restore 7
  BuildArcTable(*t, 5);
  EXPECT_EQ(99, t->L);
  BuildArcTable(*t, 3);
  BuildArcTable(*t, 5);
  EXPECT_EQ(7, t->L);
}

TEST(ArcTableTest, CountIsTheLoweringsBelow) {
  auto t = std::make_unique<ArcTable>();
  BuildArcTable(*t, 1000);
  for (int32_t v = 0; v <= t->S; ++v) {
    int32_t n = 0;
    for (int32_t k = 1; k <= t->N; ++k) n += t->T[static_cast<size_t>(k)] < v;
    ASSERT_EQ(n, Count(*t, v)) << v;
  }
}

TEST(ArcTableTest, AnglesAndPositions) {
  auto t = std::make_unique<ArcTable>();
  BuildArcTable(*t, 5);  // L = 7
  EXPECT_EQ(0, ArcPosition(*t, 0));
  EXPECT_EQ(7, ArcPosition(*t, kPi / 2));
  EXPECT_EQ(14, ArcPosition(*t, kPi));
  EXPECT_EQ(21, ArcPosition(*t, 3 * kPi / 2));
  // A turn is added only above 4L: 2 pi lands on 4L + 1.
  EXPECT_EQ(29, ArcPosition(*t, 2 * kPi));
  EXPECT_EQ(28 + 14, ArcPosition(*t, 3 * kPi));
  EXPECT_DOUBLE_EQ(0, ArcAngle(*t, 28));
  EXPECT_DOUBLE_EQ(2 * kPi + std::atan(1.0 / 5), ArcAngle(*t, 29));
  // Between two dots the nearer one wins.
  EXPECT_EQ(3, ArcPosition(*t, std::atan2(3.0, 4.0) - 0.01));
  EXPECT_EQ(4, ArcPosition(*t, std::atan2(4.0, 3.0) + 0.01));
}

}  // namespace
}  // namespace qorda

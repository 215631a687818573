#include "print/interp/full/curve_steps.h"

#include <gtest/gtest.h>

#include <limits>

namespace qorda {
namespace {

TEST(ArcChordCount, ChordsStayWithinAQuarterDot) {
  // A radius of 100 dots: chords of 2 acos(1 - 0.25 / 100) radians.
  EXPECT_EQ(45, arcChordCount(100, 2 * kPi));
  EXPECT_EQ(12, arcChordCount(100, -kPi / 2));
  // A dot or less: quarter turns.
  EXPECT_EQ(4, arcChordCount(0.2, 2 * kPi));
  EXPECT_EQ(1, arcChordCount(100, 0));
}

// Radii and sweeps a file can spell that no arc of the page has: the count
// stays within its bounds instead of converting an infinity or no number.
TEST(ArcChordCount, RadiiAndSweepsBeyondThePageStayBounded) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(kMaxCurvePoints, arcChordCount(5e67, kPi));
  EXPECT_EQ(kMaxCurvePoints, arcChordCount(inf, kPi));
  EXPECT_EQ(kMaxCurvePoints, arcChordCount(100, 1e300));
  EXPECT_EQ(kMaxCurvePoints, arcChordCount(100, inf));
  EXPECT_EQ(1, arcChordCount(100, nan));
}

}  // namespace
}  // namespace qorda

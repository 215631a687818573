#include "common/real_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qorda {
namespace {

TEST(DirectionAngle, CoversTheFullTurn) {
  struct Case {
    int32_t x, y;
    double angle;
  };
  const Case cases[] = {
      {1, 0, 0},           {5, 5, kPi / 4},       {0, 3, kPi / 2},      {-2, 2, 3 * kPi / 4},
      {-1, 0, kPi},        {-1, -1, 5 * kPi / 4}, {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
      {0, 0, 3 * kPi / 2},  // the zero vector
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.angle, directionAngle(c.x, c.y)) << c.x << "," << c.y;
}

// The conversions into integer fields, one line per case: toward zero or
// halves away from it, the field's ends held, NaN as 0 (the interpreter's
// parameters and the page's column limits have always taken it so).
TEST(RealToInteger, TruncatesOrRoundsAndHoldsTheFieldsEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int32_t trunc32, round32;
    int16_t trunc16;
  };
  const Case cases[] = {
      {0.0, 0, 0, 0},
      {2.5, 2, 3, 2},
      {-2.5, -2, -3, -2},
      {-0.4, 0, 0, 0},
      {32767.9, 32767, 32768, 32767},
      {32768.0, 32768, 32768, 32767},
      {-32768.9, -32768, -32769, -32768},
      {-40000.0, -40000, -40000, -32768},
      {2147483647.4, 2147483647, 2147483647, 32767},
      {2147483647.6, 2147483647, 2147483647, 32767},
      {-2147483648.6, -2147483648, -2147483648, -32768},
      {1e300, 2147483647, 2147483647, 32767},
      {-inf, -2147483648, -2147483648, -32768},
      {inf, 2147483647, 2147483647, 32767},
      {nan, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.trunc32, truncatedInt32(c.v)) << c.v;
    EXPECT_EQ(c.round32, roundedInt32(c.v)) << c.v;
    EXPECT_EQ(c.trunc16, truncatedInt16(c.v)) << c.v;
  }
}

TEST(RealToInteger, FitsInt32WhenTruncationLandsInTheRange) {
  EXPECT_TRUE(fitsInt32(2147483647.9));
  EXPECT_FALSE(fitsInt32(2147483648.0));
  EXPECT_TRUE(fitsInt32(-2147483648.9));
  EXPECT_FALSE(fitsInt32(-2147483649.0));
  EXPECT_FALSE(fitsInt32(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace qorda

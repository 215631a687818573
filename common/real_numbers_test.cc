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

}  // namespace
}  // namespace qorda

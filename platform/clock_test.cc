#include "platform/clock.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(SystemClockTest, ReadsATimeOfDayAndAClockThatNeverGoesBack) {
  Clock& clock = systemClock();
  const int32_t day = clock.secondsOfDay();
  EXPECT_GE(day, 0);
  EXPECT_LT(day, 24 * 3600 + 1);  // a leap second may show as 60
  const int64_t first = clock.monotonicSeconds();
  EXPECT_LE(first, clock.monotonicSeconds());
}

}  // namespace
}  // namespace qorda

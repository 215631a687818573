/*
 * Reads the time of day through localtime_r and a steady count of seconds from CLOCK_MONOTONIC,
 * behind one static object.
 */
#include <time.h>

#include "platform/clock.h"

namespace qorda {
namespace {

class SystemClock : public Clock {
 public:
  int32_t secondsOfDay() override {
    time_t now = ::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  }
  int64_t monotonicSeconds() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds are dropped, so readings less than a second apart can differ by 1.
    return ts.tv_sec;
  }
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace qorda

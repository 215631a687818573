// The time as the print program reads it: the local time of day, kept with
// each file's run, and a clock that never goes back, for the elapsed time
// of a run (right across midnight and clock changes).
#ifndef QORDA_PLATFORM_CLOCK_H_
#define QORDA_PLATFORM_CLOCK_H_

#include <cstdint>

namespace qorda {

class Clock {
 public:
  virtual ~Clock() = default;
  // Hours x 3600 + minutes x 60 + seconds of the local time.
  virtual int32_t secondsOfDay() = 0;
  // Whole seconds since some fixed point in the past.
  virtual int64_t monotonicSeconds() = 0;
};

// The host's clock; lives as long as the program.
Clock& systemClock();

}  // namespace qorda

#endif  // QORDA_PLATFORM_CLOCK_H_

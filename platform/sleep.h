// Giving the processor away for a moment while a program waits for
// something it polls.
#ifndef QORDA_PLATFORM_SLEEP_H_
#define QORDA_PLATFORM_SLEEP_H_

namespace qorda {

// Sleeps about `milliseconds` (a signal may end it early).
void sleepMilliseconds(int milliseconds);

}  // namespace qorda

#endif  // QORDA_PLATFORM_SLEEP_H_

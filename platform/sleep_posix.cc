/*
 * Splits the wait for nanosleep: 1500 ms becomes 1 s and 500000000 ns.
 */
#include <time.h>

#include "platform/sleep.h"

namespace qorda {

void sleepMilliseconds(int milliseconds) {
  timespec pause{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

}  // namespace qorda

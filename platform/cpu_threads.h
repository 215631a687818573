// How many threads the print program draws bands with.
#ifndef QORDA_PLATFORM_CPU_THREADS_H_
#define QORDA_PLATFORM_CPU_THREADS_H_

#include "platform/environment.h"

namespace qorda {

constexpr int kMaxRenderThreads = 64;

// QORDA_THREADS as a plain decimal number from 1 to 64 (more is 64); unset,
// empty, 0 or anything else: the machine's cores.  1 draws every band on
// the band loop's own thread.
int renderThreadsFromEnvironment(const Environment& env);

// The same rule for a value (empty: unset) and a number of cores (0:
// unknown, taken as 1).
int renderThreadsFrom(const std::string& value, unsigned cores);

}  // namespace qorda

#endif  // QORDA_PLATFORM_CPU_THREADS_H_

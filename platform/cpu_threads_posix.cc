/*
 * Turns a thread setting or, without a usable one, the core count into a number from 1 to 64.
 */
#include <string_view>
#include <thread>

#include "platform/cpu_threads.h"

namespace qorda {

int renderThreadsFrom(const std::string& value, unsigned cores) {
  int fallback =
      cores == 0 ? 1 : static_cast<int>(cores < kMaxRenderThreads ? cores : kMaxRenderThreads);
  std::string_view text(value);
  // One character that is not a digit rejects the whole value, so "4x" gives the cores and not 4.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return fallback;
  }
  int threads = 0;
  for (char c : text) {
    threads = threads * 10 + (c - '0');
    if (threads > kMaxRenderThreads) return kMaxRenderThreads;  // before it can overflow
  }
  return threads == 0 ? fallback : threads;
}

int renderThreadsFromEnvironment(const Environment& env) {
  return renderThreadsFrom(env.threads, std::thread::hardware_concurrency());
}

}  // namespace qorda

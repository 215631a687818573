/*
 * Ends a program on a failed system operation: fatal() runs the registered hooks, reports one line
 * and exits. The program name and the hook table are process-wide and are filled beforehand.
 */
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/fatal.h"

namespace qorda {
namespace {

std::string& nameStore() {
  static std::string name = "qorda";
  return name;
}

constexpr int kMaxHooks = 8;
void (*gHooks[kMaxHooks])() = {};
int gHookCount = 0;

}  // namespace

void setProgramName(std::string_view name) { nameStore() = std::string(name); }
const std::string& programName() { return nameStore(); }

std::string fatalMessage(std::string_view operation, int error) {
  return programName() + ": " + std::string(operation) + ": " + std::strerror(error) + " (error " +
         std::to_string(error) + ")";
}

void addExitHook(void (*hook)()) {
  for (int i = 0; i < gHookCount; ++i) {
    if (gHooks[i] == hook) return;
  }
  if (gHookCount < kMaxHooks) gHooks[gHookCount++] = hook;
}

void runExitHooks() {
  // The hook registered last runs first.
  for (int i = gHookCount - 1; i >= 0; --i) gHooks[i]();
}

void fatal(std::string_view operation, int error) {
  runExitHooks();
  std::string line = "\n" + fatalMessage(operation, error) + "\n";
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
  // An exit status keeps only eight bits: 256 would arrive as 0 and look like success.
  int status = (error > 0 && error < 256) ? error : 1;
  // Skips atexit handlers and static destructors, so cleanup needed here must be a hook.
  std::_Exit(status);
}

}  // namespace qorda

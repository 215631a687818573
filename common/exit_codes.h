// Exit statuses of the three programs.  A failed system operation exits
// with its error number instead (see platform/fatal.h).
#ifndef QORDA_COMMON_EXIT_CODES_H_
#define QORDA_COMMON_EXIT_CODES_H_

namespace qorda {

constexpr int kExitOk = 0;               // usage, normal end, user stop
constexpr int kExitFailure = 1;          // not enough memory; nothing matched; not updated
constexpr int kExitNotExecutable = 126;  // the menu's print program cannot be started
constexpr int kExitNotFound = 127;       // the menu found no print program to start

}  // namespace qorda

#endif  // QORDA_COMMON_EXIT_CODES_H_

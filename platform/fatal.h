// The one way a program ends on a failed system operation: the programs'
// main catches the HostError that library code throws and calls fatal().
#ifndef QORDA_PLATFORM_FATAL_H_
#define QORDA_PLATFORM_FATAL_H_

#include <string>
#include <string_view>

namespace qorda {

// The name the reports start with ("qorda", "qordac", "qordam").
void setProgramName(std::string_view name);
const std::string& programName();

// The one-line report of a failed operation, as fatal() writes it:
// "qorda: write OUT000.PRN: No space left on device (error 28)".
std::string fatalMessage(std::string_view operation, int error);

// Restores the terminal, writes fatalMessage to the standard error stream
// and exits with the error number as status (1 when it is 0 or above 255).
// Called by the programs' main only (and by the X display's lost-connection
// handler, which Xlib gives no way back from).
[[noreturn]] void fatal(std::string_view operation, int error);

// Hooks run by fatal() and by the signal handlers before the process ends
// (the terminal restores its mode here).  At most a few are registered.
void addExitHook(void (*hook)());
void runExitHooks();

}  // namespace qorda

#endif  // QORDA_PLATFORM_FATAL_H_

// The terminal: console output and the conversion between the system's
// Shift-JIS text and the terminal's encoding.
#ifndef QORDA_PLATFORM_TERMINAL_H_
#define QORDA_PLATFORM_TERMINAL_H_

#include <string>
#include <string_view>

#include "common/text_output.h"

namespace qorda {

// The locale's codeset (from LC_ALL, LC_CTYPE, LANG) is UTF-8.
bool terminalIsUtf8();

// Shift-JIS text of the system's own, as the terminal shows it: converted
// to UTF-8 when the terminal is UTF-8, else unchanged.  Bytes that do not
// convert pass unchanged.
std::string sjisToTerminal(std::string_view sjis);

// Typed text back to Shift-JIS (UTF-8 terminals only; else unchanged).
// Characters that Shift-JIS cannot hold are dropped.
std::string terminalToSjis(std::string_view typed);

// The print program's console: standard output, flushed at every write.  A
// failed write ends the program with its error report.
class StdioOutput : public TextOutput {
 public:
  explicit StdioOutput(int fd = 1) : fd_(fd) {}
  void write(std::string_view bytes) override;
  void writeSystemText(std::string_view sjis) override;

 private:
  int fd_;
};

// Writes every byte to the descriptor, retrying short writes and EINTR;
// returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes);

}  // namespace qorda

#endif  // QORDA_PLATFORM_TERMINAL_H_

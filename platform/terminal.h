// The terminal: console output, and the system's Shift-JIS text in the
// terminal's encoding.
#ifndef QORDA_PLATFORM_TERMINAL_H_
#define QORDA_PLATFORM_TERMINAL_H_

#include <string>
#include <string_view>

#include "common/text_output.h"

namespace qorda {

// Shift-JIS text of the system's own, as the terminal shows it: converted
// to UTF-8 (platform/shift_jis_text.h) when the terminal is UTF-8
// (terminalIsUtf8 of the environment), else unchanged.
std::string sjisToTerminal(std::string_view sjis, bool utf8);

// The print program's console: standard output, flushed at every write.  A
// failed write throws HostError.
class StdioOutput : public TextOutput {
 public:
  // `utf8`: the system's text is converted for a UTF-8 terminal.
  StdioOutput(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}
  void write(std::string_view bytes) override;
  void writeSystemText(std::string_view sjis) override;
  // From now on the text goes to `fd` (standard error, when standard
  // output carries the printer stream).
  void moveTo(int fd) { fd_ = fd; }

 private:
  int fd_;
  bool utf8_;
};

// Standard output is a terminal (not a file or a pipe).
bool standardOutputIsTerminal();

// Writes every byte to the descriptor, retrying short writes and EINTR;
// returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes);

}  // namespace qorda

#endif  // QORDA_PLATFORM_TERMINAL_H_

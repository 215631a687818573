// The menu's terminal: the controlling terminal (/dev/tty), so that
// the screens reach the terminal even when standard output is redirected,
// or standard output when the process has no terminal.  Every write is
// flushed at once; a failed write ends the program with its error report.
#ifndef QORDA_PLATFORM_MENU_TERMINAL_H_
#define QORDA_PLATFORM_MENU_TERMINAL_H_

#include <string>
#include <string_view>

#include "common/text_output.h"

namespace qorda {

// The menu's text as the terminal shows it: bytes below 80h pass unchanged
// (so the escape sequences, "\" and "~" stay what they are), Shift-JIS
// characters are converted to UTF-8 when `utf8` is set.  Bytes that do not
// convert pass unchanged.
std::string menuTextToTerminal(std::string_view sjis, bool utf8);

// A Shift-JIS lead byte (81h-9Fh, E0h-FCh) and trail byte (40h-7Eh, 80h-FCh).
bool isSjisLead(unsigned char byte);
bool isSjisTrail(unsigned char byte);

// One typed UTF-8 character as Shift-JIS bytes: empty when Shift-JIS cannot
// hold it.
std::string utf8CharToSjis(std::string_view utf8);

class MenuTerminal : public TextOutput {
 public:
  MenuTerminal();
  ~MenuTerminal() override;
  MenuTerminal(const MenuTerminal&) = delete;
  MenuTerminal& operator=(const MenuTerminal&) = delete;

  void write(std::string_view bytes) override;
  void writeSystemText(std::string_view sjis) override { write(sjis); }

 private:
  int fd_ = 1;
  bool ownFd_ = false;
  bool utf8_ = false;
};

}  // namespace qorda

#endif  // QORDA_PLATFORM_MENU_TERMINAL_H_

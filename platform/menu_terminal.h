// The menu's terminal: the controlling terminal (/dev/tty), so that
// the screens reach the terminal even when standard output is redirected,
// or standard output when the process has no terminal.  Every write is
// flushed at once; a failed write throws HostError.
#ifndef QORDA_PLATFORM_MENU_TERMINAL_H_
#define QORDA_PLATFORM_MENU_TERMINAL_H_

#include <string_view>

#include "common/text_output.h"

namespace qorda {

class MenuTerminal : public TextOutput {
 public:
  // The terminal, converting for a UTF-8 terminal when `utf8` is set.
  explicit MenuTerminal(bool utf8);
  // Writes to a descriptor the caller owns, converting when `utf8` is set.
  MenuTerminal(int fd, bool utf8);
  ~MenuTerminal() override;
  MenuTerminal(const MenuTerminal&) = delete;
  MenuTerminal& operator=(const MenuTerminal&) = delete;

  void write(std::string_view bytes) override;
  void writeSystemText(std::string_view sjis) override { write(sjis); }

  // The terminal's size in cells; false when it is unknown (no terminal,
  // or one that reports 0 x 0).
  bool windowSize(int& columns, int& rows) const;
  // The terminal changed its size since the last call (SIGWINCH).
  static bool takeResize();

 private:
  int fd_ = 1;
  bool ownFd_ = false;
  bool utf8_ = false;
};

}  // namespace qorda

#endif  // QORDA_PLATFORM_MENU_TERMINAL_H_

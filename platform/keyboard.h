// The keyboard: standard input, polled without blocking.  While a program
// runs and standard input is a terminal, the terminal is in raw mode without
// echo; its mode is restored on every exit path, signals included.
#ifndef QORDA_PLATFORM_KEYBOARD_H_
#define QORDA_PLATFORM_KEYBOARD_H_

#include "common/keys.h"

namespace qorda {

class TerminalKeys : public KeySource {
 public:
  // Puts a terminal on standard input into raw mode (a no-op otherwise) and
  // registers the restore with the exit hooks.
  TerminalKeys();
  ~TerminalKeys() override;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  int poll() override;
  int wait() override;
  bool atEnd() const override { return ended_; }

  // Waits up to `millis` for a byte: the byte, or -1 (none came, or ended).
  int pollFor(int millis);

 private:
  bool ended_ = false;
};

// Restores the terminal's mode if raw mode was set (safe to call twice, and
// from a signal handler).
void restoreTerminal();

// SIGINT and SIGTERM restore the terminal, run the exit hooks, write
// "<program>: interrupted" on the standard error stream and end the
// program as the signal would.  SIGXFSZ is ignored, so that a write past
// the file-size limit fails and is reported.
void installInterruptHandlers();

}  // namespace qorda

#endif  // QORDA_PLATFORM_KEYBOARD_H_

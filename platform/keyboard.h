// The keyboard: standard input (or the terminal, when the plot comes on
// standard input), polled without blocking.  While a program runs and the
// keys come from a terminal, the terminal is in raw mode without echo; its
// mode is restored on every exit path, signals included.
#ifndef QORDA_PLATFORM_KEYBOARD_H_
#define QORDA_PLATFORM_KEYBOARD_H_

#include "common/keys.h"

namespace qorda {

// Where the keys come from.
enum class KeysFrom {
  kStandardInput,  // the keyboard is standard input, as ever
  kTerminal,       // the plot comes on standard input: the terminal (/dev/tty)
                   // when there is one, else no key is ever pending
};

class TerminalKeys : public KeySource {
 public:
  // Puts the keys' terminal into raw mode (a no-op when they are not a
  // terminal) and registers the restore with the exit hooks.
  explicit TerminalKeys(KeysFrom from = KeysFrom::kStandardInput);
  ~TerminalKeys() override;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  int poll() override;
  int wait() override;
  bool atEnd() const override { return ended_; }

  // Waits up to `millis` for a byte: the byte, or -1 (none came, or ended).
  int pollFor(int millis);

 private:
  int fd_ = 0;
  bool ended_ = false;
};

// Restores the terminal's mode if raw mode was set (safe to call twice, and
// from a signal handler).
void restoreTerminal();

// For the life of the object the keys' terminal is back in its own mode
// (echo, whole lines, Ctrl-D ends the input), then raw again: a plot typed
// at the terminal as standard input is read as the user types it.
class TerminalModeForTyping {
 public:
  TerminalModeForTyping();
  ~TerminalModeForTyping();
  TerminalModeForTyping(const TerminalModeForTyping&) = delete;
  TerminalModeForTyping& operator=(const TerminalModeForTyping&) = delete;

 private:
  bool wasRaw_ = false;
};

// SIGINT and SIGTERM restore the terminal, run the exit hooks, write
// "<program>: interrupted" on the standard error stream and end the
// program as the signal would; SIGPIPE does the same without the line.
// SIGXFSZ is ignored, so that a write past the file-size limit fails and
// is reported.
void installInterruptHandlers();

}  // namespace qorda

#endif  // QORDA_PLATFORM_KEYBOARD_H_

// The menu's keyboard: the byte sequences a terminal sends for its keys,
// turned into the keys of the DOS keyboard (0 followed by the PC/AT code of
// an extended key), and typed UTF-8 turned into Shift-JIS bytes.
#ifndef QORDA_PLATFORM_KEY_SEQUENCES_H_
#define QORDA_PLATFORM_KEY_SEQUENCES_H_

#include <deque>
#include <memory>

#include "common/keys.h"

namespace qorda {

class TerminalKeys;

// Raw key bytes with a timed wait: the terminal, or a script in tests.
class TimedByteSource {
 public:
  virtual ~TimedByteSource() = default;
  // A byte (0 to 255) that arrives within `millis` (-1: no limit), else -1.
  virtual int pollFor(int millis) = 0;
  // The input has ended.
  virtual bool atEnd() const = 0;
};

// Standard input in raw mode (platform/keyboard.h), owned.
class TerminalByteSource : public TimedByteSource {
 public:
  TerminalByteSource();
  ~TerminalByteSource() override;
  int pollFor(int millis) override;
  bool atEnd() const override;

 private:
  std::unique_ptr<TerminalKeys> keys_;
};

// Time a terminal takes between the bytes of one key: an ESC with nothing
// behind it for this long is the ESC key itself.
constexpr int kSequenceMillis = 50;

// How long poll() looks for a key before it reports none, so that a screen
// that polls in a loop does not spin a processor.
constexpr int kPollMillis = 10;

// PC/AT codes of the extended keys the menu knows.
constexpr int kCodeUp = 0x48;
constexpr int kCodeDown = 0x50;
constexpr int kCodeLeft = 0x4B;
constexpr int kCodeRight = 0x4D;
constexpr int kCodeCtrlLeft = 0x73;
constexpr int kCodeCtrlRight = 0x74;
constexpr int kCodeShiftTab = 0x0F;
constexpr int kCodeInsert = 0x52;
constexpr int kCodeDelete = 0x53;
constexpr int kCodePageUp = 0x49;
constexpr int kCodePageDown = 0x51;
constexpr int kCodeEnd = 0x4F;
constexpr int kCodeHome = 0x47;
// A key the menu does not know: an extended code in no table.
constexpr int kCodeUnknown = 0x00;

// The DOS keyboard over a terminal.  Backspace (7Fh) reads as Ctrl-H, as
// the PC's backspace key gives it.  Once the input has ended every read
// gives ESC, so that a screen waiting for keys unwinds instead of hanging.
class MenuKeys : public KeySource {
 public:
  // `utf8`: the terminal types UTF-8 (converted to Shift-JIS; characters
  // that Shift-JIS cannot hold are dropped).  Otherwise bytes pass as typed.
  MenuKeys(TimedByteSource& raw, bool utf8);

  int poll() override;
  int wait() override;
  bool atEnd() const override { return queue_.empty() && raw_.atEnd(); }

 private:
  // Reads one key (waiting up to `millis` for its first byte) and queues
  // its DOS bytes.  False when no byte came.
  bool readKeyBytes(int millis);
  void translate(int byte);
  void escapeSequence();
  void utf8Character(int lead);
  void queueExtended(int code);

  TimedByteSource& raw_;
  bool utf8_;
  std::deque<int> queue_;
};

}  // namespace qorda

#endif  // QORDA_PLATFORM_KEY_SEQUENCES_H_

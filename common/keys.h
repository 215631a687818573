// The console keys of the print program: a one-byte key buffer over a
// keyboard that is polled, never waited on, and the user's stop key.
#ifndef QORDA_COMMON_KEYS_H_
#define QORDA_COMMON_KEYS_H_

#include <cstdint>

namespace qorda {

// Where key bytes come from: the terminal in the programs, a script in tests.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key byte (0 to 255) if one is waiting, else -1.  Never blocks.
  virtual int poll() = 0;
  // Waits for the next key byte; -1 once the input has ended.
  virtual int wait() = 0;
  // The input has ended: no key will ever come.
  virtual bool atEnd() const = 0;
};

constexpr int kKeyEmpty = 0xFF;
constexpr int kKeyEsc = 0x1B;

// The key buffer and the latched stop request of one run.
struct Keyboard {
  explicit Keyboard(KeySource& s) : source(s) {}
  KeySource& source;
  int keyBuffer = kKeyEmpty;
  bool stopFlag = false;
};

// Empties the buffer, then takes a waiting key into it: true when there was
// one.  A key left in the buffer by an earlier call is dropped.
bool keyPressed(Keyboard& keyboard);

// The buffered key, or else waits for one (FFh once the input has ended).
int readKey(Keyboard& keyboard);

// Looks at the keyboard once; an ESC latches stopFlag.  Returns stopFlag.
bool stopRequested(Keyboard& keyboard);

}  // namespace qorda

#endif  // QORDA_COMMON_KEYS_H_

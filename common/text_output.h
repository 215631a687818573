// Where a program's console text goes.
#ifndef QORDA_COMMON_TEXT_OUTPUT_H_
#define QORDA_COMMON_TEXT_OUTPUT_H_

#include <string_view>

namespace qorda {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Writes the bytes at once (the real console flushes after every write and
  // throws HostError if the write fails).
  virtual void write(std::string_view bytes) = 0;
  // Text of the system's own in Shift-JIS (the wave dash of the usage text):
  // converted for the terminal where it needs it.
  virtual void writeSystemText(std::string_view sjis) { write(sjis); }
  // The console bell and the like may need a flush of their own.
  virtual void flush() {}
};

}  // namespace qorda

#endif  // QORDA_COMMON_TEXT_OUTPUT_H_

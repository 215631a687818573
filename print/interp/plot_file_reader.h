// The buffered byte reader over the open plot file.  It reads the file in
// whole blocks into memory the driver lends it (the first 9120 bytes of the
// band buffer) and allocates nothing of its own.
#ifndef QORDA_PRINT_INTERP_PLOT_FILE_READER_H_
#define QORDA_PRINT_INTERP_PLOT_FILE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace qorda {

constexpr int16_t kEndOfFile = -1;

class PlotFileReader {
 public:
  void setBuffer(uint8_t* memory, size_t size) {
    buffer_ = memory;
    size_ = size;
  }
  // False when a file is already open or this one cannot be opened.
  bool open(const std::string& path);
  // The next byte 0 to 255, or -1 from the end of the file (or a failed
  // read) on.  Inline: the scanner reads every byte of the plot through it.
  int16_t nextByte() {
    if (pos_ < filled_) return buffer_[pos_++];
    return nextBlock();
  }
  // The bytes of the block in hand that nextByte has not yet returned, for
  // a scan where they lie; consume(n) then takes n of them (n <= count).
  const uint8_t* unread(size_t& count) const {
    count = filled_ - pos_;
    return buffer_ + pos_;
  }
  void consume(size_t n) { pos_ += n; }
  // The byte nextByte would return, left for it (reads the next block when
  // the buffer is used up).
  int16_t peekByte();
  // Consumes bytes up to and including the next byte equal to `value`, or
  // to the end of the file.
  void skipPast(uint8_t value);
  void close();

  bool atEnd() const { return atEnd_; }

 private:
  // Reads the next block and returns its first byte, or -1.
  int16_t nextBlock();

  BlockFile file_;
  uint8_t* buffer_ = nullptr;
  size_t size_ = 0;
  size_t filled_ = 0;
  size_t pos_ = 0;
  bool atEnd_ = false;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_PLOT_FILE_READER_H_

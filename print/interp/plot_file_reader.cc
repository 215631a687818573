/*
 * Serves bytes from a lent buffer and refills it a block at a time once pos_ reaches filled_. A
 * buffer must be set before reading, or the first read reports the end of the file.
 */
#include "print/interp/plot_file_reader.h"

#include <cstring>

namespace qorda {

bool PlotFileReader::open(const std::string& path) {
  if (file_.isOpen()) return false;
  if (!file_.open(path)) return false;
  filled_ = 0;
  pos_ = 0;
  atEnd_ = false;
  return true;
}

int16_t PlotFileReader::nextBlock() {
  // The end is remembered, so no further read is tried until open clears it.
  if (atEnd_) return kEndOfFile;
  size_t n = buffer_ ? file_.read(buffer_, size_) : 0;
  if (n == 0) {
    filled_ = 0;
    pos_ = 0;
    atEnd_ = true;
    return kEndOfFile;
  }
  filled_ = n;
  pos_ = 0;
  return buffer_[pos_++];
}

int16_t PlotFileReader::peekByte() {
  if (pos_ < filled_) return buffer_[pos_];
  int16_t b = nextByte();
  if (b != kEndOfFile) --pos_;  // a fresh block: the byte is its first
  return b;
}

void PlotFileReader::skipPast(uint8_t value) {
  if (atEnd_ && pos_ >= filled_) return;
  for (;;) {
    if (pos_ < filled_) {
      const void* hit = std::memchr(buffer_ + pos_, value, filled_ - pos_);
      if (hit) {
        pos_ = static_cast<size_t>(static_cast<const uint8_t*>(hit) - buffer_) + 1;
        return;
      }
    }
    // Marks the block as used up, so that nextByte loads the next one and its first byte is tested
    // here.
    pos_ = filled_;
    int16_t b = nextByte();
    if (b == kEndOfFile || b == value) return;
  }
}

void PlotFileReader::close() {
  file_.close();
  filled_ = 0;
  pos_ = 0;
}

}  // namespace qorda

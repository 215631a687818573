// The bitmap of one band: 641 column groups of 96 rows, one byte per group
// and row.  Column group g holds columns 8g to 8g + 7, leftmost in bit 7;
// the dot at (row, column) is bit 80h >> (column mod 8) of byte
// (column div 8) x 96 + (row - FirstRow).  In pass one its first 9120 bytes
// are the input reader's buffer.
#ifndef QORDA_PRINT_RASTER_BAND_BUFFER_H_
#define QORDA_PRINT_RASTER_BAND_BUFFER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "print/run/bands.h"

namespace qorda {

constexpr size_t kBandGroups = 641;
constexpr size_t kBandBufferSize = kBandGroups * kBandRows;
static_assert(kBandBufferSize == 61536);
constexpr size_t kReaderBufferSize = 9120;  // the part lent to the input reader

struct BandBuffer {
  std::array<uint8_t, kBandBufferSize> bytes{};

  uint8_t& at(size_t group, size_t row) { return bytes[group * kBandRows + row]; }
  uint8_t at(size_t group, size_t row) const { return bytes[group * kBandRows + row]; }
};

// A buffer whose bytes are left as they are, for one cleared before each
// use (or read only where written), so that its pages are first touched
// where it is used: by the thread that draws into it, or never.
inline std::unique_ptr<BandBuffer> untouchedBandBuffer() {
  // BandBuffer is an aggregate of bytes: the storage holds one as it is.
  return std::unique_ptr<BandBuffer>(static_cast<BandBuffer*>(::operator new(sizeof(BandBuffer))));
}

// Clears all 61536 bytes: nothing of the reader's use in pass one, nor of
// the band before, survives.
inline void ClearBand(BandBuffer& band) { band.bytes.fill(0); }

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_BAND_BUFFER_H_

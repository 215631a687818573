// The 16 pen shapes that give lines their width, as dot lists.  Shape k fits
// a (k+1) x (k+1) square around the pen centre.  The lists stand back to
// back in one 1143-byte array; each byte is one dot, high nibble 7 - column
// offset, low nibble 7 - row offset.  Every list ends with the centre byte
// 77h; the bytes before it are in ascending order.  No dot lies more than
// 8 rows from the centre.
#ifndef QORDA_PRINT_RASTER_PEN_SHAPES_H_
#define QORDA_PRINT_RASTER_PEN_SHAPES_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "print/run/bands.h"

namespace qorda {

constexpr size_t kPenShapeCount = 16;
constexpr size_t kPenShapeBytes = 1143;
constexpr uint8_t kPenCentre = 0x77;

struct PenShapeTable {
  std::array<uint8_t, kPenShapeBytes> dots;
  std::array<uint16_t, kPenShapeCount> start;  // index of each shape's first dot
};
static_assert(sizeof(PenShapeTable::dots) == 1143);
static_assert(sizeof(PenShapeTable::start) == kPenShapeCount * 2);

extern const PenShapeTable kPenShapes;

// One past the last dot of shape s.
constexpr size_t penShapeEnd(const PenShapeTable& table, size_t s) {
  return s + 1 < kPenShapeCount ? table.start[s + 1] : kPenShapeBytes;
}
constexpr int penDotRow(uint8_t dot) { return 7 - (dot & 0x0F); }
constexpr int penDotColumn(uint8_t dot) { return 7 - (dot >> 4); }

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_PEN_SHAPES_H_

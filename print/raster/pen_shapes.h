// The 16 pen shapes that give lines their width, as dot lists.  Shape k fits
// a (k+1) x (k+1) square around the pen centre.  The lists stand back to
// back in one 1143-byte array; each byte is one dot, high nibble 7 - column
// offset, low nibble 7 - row offset.  Every list ends with the centre byte
// 77h; the bytes before it are in ascending order.  No dot lies more than
// 8 rows from the centre.
#ifndef QORDA_PRINT_RASTER_PEN_SHAPES_H_
#define QORDA_PRINT_RASTER_PEN_SHAPES_H_

#include <algorithm>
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

// One past the last dot of shape s.
constexpr size_t penShapeEnd(const PenShapeTable& table, size_t s) {
  return s + 1 < kPenShapeCount ? table.start[s + 1] : kPenShapeBytes;
}
constexpr int penDotRow(uint8_t dot) { return 7 - (dot & 0x0F); }
constexpr int penDotColumn(uint8_t dot) { return 7 - (dot >> 4); }

// Built at compile time, so that the tables made from it (the rows of each
// shape, pen_spans.h) are constant data too.
namespace pen_shapes_internal {

// The shapes row by row: every row of a shape is one unbroken run of
// columns.  Shape 8 has fewer dots than shape 7 and row 5 of shape 12 is
// lopsided; both are drawn exactly so.
struct RowRun {
  int8_t shape, row, first, last;
};

constexpr RowRun kRows[] = {
    {0, 0, 0, 0},    {1, -1, -1, 0},  {1, 0, -1, 0},   {2, -1, 0, 0},   {2, 0, -1, 1},
    {2, 1, 0, 0},    {3, -2, -1, 0},  {3, -1, -2, 1},  {3, 0, -2, 1},   {3, 1, -1, 0},
    {4, -2, -1, 1},  {4, -1, -2, 2},  {4, 0, -2, 2},   {4, 1, -2, 2},   {4, 2, -1, 1},
    {5, -3, -1, 0},  {5, -2, -2, 1},  {5, -1, -3, 2},  {5, 0, -3, 2},   {5, 1, -2, 1},
    {5, 2, -1, 0},   {6, -3, -1, 1},  {6, -2, -2, 2},  {6, -1, -3, 3},  {6, 0, -3, 3},
    {6, 1, -3, 3},   {6, 2, -2, 2},   {6, 3, -1, 1},   {7, -4, -2, 1},  {7, -3, -3, 2},
    {7, -2, -4, 3},  {7, -1, -4, 3},  {7, 0, -4, 3},   {7, 1, -4, 3},   {7, 2, -3, 2},
    {7, 3, -2, 1},   {8, -4, 0, 0},   {8, -3, -2, 2},  {8, -2, -3, 3},  {8, -1, -3, 3},
    {8, 0, -4, 4},   {8, 1, -3, 3},   {8, 2, -3, 3},   {8, 3, -2, 2},   {8, 4, 0, 0},
    {9, -5, -1, 0},  {9, -4, -3, 2},  {9, -3, -4, 3},  {9, -2, -4, 3},  {9, -1, -5, 4},
    {9, 0, -5, 4},   {9, 1, -4, 3},   {9, 2, -4, 3},   {9, 3, -3, 2},   {9, 4, -1, 0},
    {10, -5, -1, 1}, {10, -4, -3, 3}, {10, -3, -4, 4}, {10, -2, -4, 4}, {10, -1, -5, 5},
    {10, 0, -5, 5},  {10, 1, -5, 5},  {10, 2, -4, 4},  {10, 3, -4, 4},  {10, 4, -3, 3},
    {10, 5, -1, 1},  {11, -6, -2, 1}, {11, -5, -4, 3}, {11, -4, -5, 4}, {11, -3, -5, 4},
    {11, -2, -6, 5}, {11, -1, -6, 5}, {11, 0, -6, 5},  {11, 1, -6, 5},  {11, 2, -5, 4},
    {11, 3, -5, 4},  {11, 4, -4, 3},  {11, 5, -2, 1},  {12, -6, -2, 2}, {12, -5, -4, 4},
    {12, -4, -5, 5}, {12, -3, -5, 5}, {12, -2, -6, 6}, {12, -1, -6, 6}, {12, 0, -6, 6},
    {12, 1, -6, 6},  {12, 2, -6, 6},  {12, 3, -5, 5},  {12, 4, -5, 5},  {12, 5, -3, 4},
    {12, 6, -2, 2},  {13, -7, -2, 1}, {13, -6, -4, 3}, {13, -5, -5, 4}, {13, -4, -6, 5},
    {13, -3, -6, 5}, {13, -2, -7, 6}, {13, -1, -7, 6}, {13, 0, -7, 6},  {13, 1, -7, 6},
    {13, 2, -6, 5},  {13, 3, -6, 5},  {13, 4, -5, 4},  {13, 5, -4, 3},  {13, 6, -2, 1},
    {14, -7, -2, 2}, {14, -6, -4, 4}, {14, -5, -5, 5}, {14, -4, -6, 6}, {14, -3, -6, 6},
    {14, -2, -7, 7}, {14, -1, -7, 7}, {14, 0, -7, 7},  {14, 1, -7, 7},  {14, 2, -7, 7},
    {14, 3, -6, 6},  {14, 4, -6, 6},  {14, 5, -5, 5},  {14, 6, -4, 4},  {14, 7, -2, 2},
    {15, -8, -3, 2}, {15, -7, -5, 4}, {15, -6, -6, 5}, {15, -5, -7, 6}, {15, -4, -7, 6},
    {15, -3, -8, 7}, {15, -2, -8, 7}, {15, -1, -8, 7}, {15, 0, -8, 7},  {15, 1, -8, 7},
    {15, 2, -8, 7},  {15, 3, -7, 6},  {15, 4, -7, 6},  {15, 5, -6, 5},  {15, 6, -5, 4},
    {15, 7, -3, 2},
};

constexpr uint8_t dotByte(int row, int column) {
  return static_cast<uint8_t>(((7 - column) << 4) | (7 - row));
}

constexpr PenShapeTable buildPenShapes() {
  PenShapeTable table{};
  size_t n = 0;
  for (size_t s = 0; s < kPenShapeCount; ++s) {
    table.start[s] = static_cast<uint16_t>(n);
    size_t first = n;
    for (const RowRun& run : kRows) {
      if (static_cast<size_t>(run.shape) != s) continue;
      for (int c = run.first; c <= run.last; ++c) {
        if (run.row == 0 && c == 0) continue;  // the centre goes last
        table.dots[n++] = dotByte(run.row, c);
      }
    }
    std::sort(table.dots.begin() + static_cast<ptrdiff_t>(first),
              table.dots.begin() + static_cast<ptrdiff_t>(n));
    table.dots[n++] = kPenCentre;
  }
  return table;
}

}  // namespace pen_shapes_internal

inline constexpr PenShapeTable kPenShapes = pen_shapes_internal::buildPenShapes();
static_assert(kPenShapes.start == std::array<uint16_t, kPenShapeCount>{0, 1, 5, 10, 22, 43, 67, 104,
                                                                       156, 205, 273, 362, 474, 610,
                                                                       758, 935});
static_assert(penShapeEnd(kPenShapes, kPenShapeCount - 1) == 1143 &&
              kPenShapes.dots[kPenShapeBytes - 1] == kPenCentre);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_PEN_SHAPES_H_

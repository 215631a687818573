// One stored drawing element: 14 bytes, little-endian, fields in this order.
//
//   offset 0   2  attr   bit 15 arc head; 6-14 pattern step - 1; 3-5 pen; 0-2 pattern
//   offset 2   2  row1   line: first end row    arc head: centre row   angles: A0 low
//   offset 4   2  row2   line: second end row   arc head: radius       angles: A1 low
//   offset 6   2  col1   line: first end column arc head: centre column angles: A0 high
//   offset 8   2  col2   line: second end column                       angles: A1 high
//   offset 10  4  next   number of the next unit of its band list; -1 ends it
#ifndef QORDA_PRINT_STORE_PLOT_UNIT_H_
#define QORDA_PRINT_STORE_PLOT_UNIT_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace qorda {

struct PlotUnit {
  uint16_t attr = 0;
  int16_t row1 = 0;
  int16_t row2 = 0;
  int16_t col1 = 0;
  int16_t col2 = 0;
  int32_t next = -1;
  bool operator==(const PlotUnit&) const = default;
};

constexpr uint16_t kArcFlag = 0x8000;

// The angles of an arc's angle unit are signed 32-bit values of radians
// times this scale.
constexpr double kAngleScale = 10'000'000;

constexpr size_t kAttrOffset = 0;
constexpr size_t kRow1Offset = kAttrOffset + 2;
constexpr size_t kRow2Offset = kRow1Offset + 2;
constexpr size_t kCol1Offset = kRow2Offset + 2;
constexpr size_t kCol2Offset = kCol1Offset + 2;
constexpr size_t kNextOffset = kCol2Offset + 2;
constexpr size_t kPlotUnitSize = kNextOffset + 4;
static_assert(kPlotUnitSize == 14);

using PlotUnitBytes = std::array<uint8_t, kPlotUnitSize>;

PlotUnitBytes encodePlotUnit(const PlotUnit& unit);
PlotUnit decodePlotUnit(const PlotUnitBytes& bytes);

// The fields of the unit whose 14 bytes start at `bytes` but its link,
// read where they lie (the link may be rewritten meanwhile).
inline void decodeFieldsAt(const uint8_t* bytes, PlotUnit& u) {
  auto get16 = [bytes](size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  };
  u.attr = get16(kAttrOffset);
  u.row1 = static_cast<int16_t>(get16(kRow1Offset));
  u.row2 = static_cast<int16_t>(get16(kRow2Offset));
  u.col1 = static_cast<int16_t>(get16(kCol1Offset));
  u.col2 = static_cast<int16_t>(get16(kCol2Offset));
}

// The link of the unit whose 14 bytes start at `bytes`, read where it lies.
inline int32_t decodeNextAt(const uint8_t* bytes) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[kNextOffset + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// The unit whose 14 bytes start at `bytes`, read where they lie.
inline PlotUnit decodePlotUnitAt(const uint8_t* bytes) {
  PlotUnit u;
  decodeFieldsAt(bytes, u);
  u.next = decodeNextAt(bytes);
  return u;
}

// The 14 bytes of `unit` written at `bytes`, as encodePlotUnit gives them.
inline void encodePlotUnitAt(uint8_t* bytes, const PlotUnit& unit) {
  auto put16 = [bytes](size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(kAttrOffset, unit.attr);
  put16(kRow1Offset, static_cast<uint16_t>(unit.row1));
  put16(kRow2Offset, static_cast<uint16_t>(unit.row2));
  put16(kCol1Offset, static_cast<uint16_t>(unit.col1));
  put16(kCol2Offset, static_cast<uint16_t>(unit.col2));
  const auto next = static_cast<uint32_t>(unit.next);
  put16(kNextOffset, static_cast<uint16_t>(next & 0xFFFF));
  put16(kNextOffset + 2, static_cast<uint16_t>(next >> 16));
}

// Sets the link of the unit whose 14 bytes start at `bytes`, where it lies.
inline void encodeNextAt(uint8_t* bytes, int32_t next) {
  const auto v = static_cast<uint32_t>(next);
  for (size_t i = 0; i < 4; ++i) bytes[kNextOffset + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace qorda

#endif  // QORDA_PRINT_STORE_PLOT_UNIT_H_

#include "print/store/plot_unit.h"

namespace qorda {
namespace {

void put16(PlotUnitBytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

PlotUnitBytes encodePlotUnit(const PlotUnit& u) {
  PlotUnitBytes b{};
  put16(b, kAttrOffset, u.attr);
  put16(b, kRow1Offset, static_cast<uint16_t>(u.row1));
  put16(b, kRow2Offset, static_cast<uint16_t>(u.row2));
  put16(b, kCol1Offset, static_cast<uint16_t>(u.col1));
  put16(b, kCol2Offset, static_cast<uint16_t>(u.col2));
  uint32_t next = static_cast<uint32_t>(u.next);
  put16(b, kNextOffset, static_cast<uint16_t>(next & 0xFFFF));
  put16(b, kNextOffset + 2, static_cast<uint16_t>(next >> 16));
  return b;
}

PlotUnit decodePlotUnit(const PlotUnitBytes& b) { return decodePlotUnitAt(b.data()); }

}  // namespace qorda

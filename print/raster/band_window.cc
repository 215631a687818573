/*
 * Clips a dot to the band window, then ORs in its bit, so dots already set in that byte stay.
 */
#include "print/raster/band_window.h"

namespace qorda {

void PlotDot(Raster& r, int32_t row, int32_t column) {
  if (row < r.run.FirstRow || row > r.run.LastRow) return;
  // ColumnHigh may equal maxDot, so the window test below would let that column through.
  if (column >= static_cast<int32_t>(r.settings.maxDot)) return;
  if (column > r.run.ColumnHigh || column < r.run.ColumnLow) return;
  size_t index =
      static_cast<size_t>(column / 8) * kBandRows + static_cast<size_t>(row - r.run.FirstRow);
  r.band.bytes[index] |= static_cast<uint8_t>(0x80 >> (column % 8));
}

}  // namespace qorda

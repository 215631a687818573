#include "print/raster/lines.h"

#include <cstdlib>

#include "print/raster/band_window.h"
#include "print/raster/pen_shapes.h"

namespace qorda {

LineAttributes decodeAttributes(uint16_t attributes) {
  return {attributes & 7, (attributes >> 3) & 7, ((attributes >> 6) & 0x7F) + 1};
}

void PlotPenDot(Raster& r, int16_t row, int16_t column, int pattern, int pen, int period) {
  PatternPhase& phase = r.phase;
  // The step counter moves before the bit is read: with period 1 the first
  // step of an element is already governed by bit 1.
  phase.PatternStep = static_cast<uint16_t>((phase.PatternStep + 1) % period);
  if (phase.PatternStep == 0) phase.PatternBit = static_cast<uint16_t>((phase.PatternBit + 1) % 32);
  if (((r.settings.LinePatternTable[static_cast<size_t>(pattern)] >> phase.PatternBit) & 1) == 0)
    return;
  size_t shape = r.settings.PenWidthTable[static_cast<size_t>(pen)];
  for (size_t i = kPenShapes.start[shape]; i < penShapeEnd(kPenShapes, shape); ++i) {
    uint8_t dot = kPenShapes.dots[i];
    PlotDot(r, row + penDotRow(dot), column + penDotColumn(dot));
  }
}

void DrawLine(Raster& r, int16_t row0, int16_t column0, int16_t row1, int16_t column1,
              uint16_t attributes, bool clip) {
  const LineAttributes a = decodeAttributes(attributes);
  int32_t rowA = row0, rowB = row1;
  if (clip) {
    const int32_t lo = r.run.FirstRow - kBandMargin;
    const int32_t hi = r.run.LastRow + kBandMargin;
    if (rowA < lo && rowB < lo) return;
    if (rowA > hi && rowB > hi) return;
    if (column0 == column1) {
      // A long line along the feed costs a fixed amount per band.
      if (rowA < lo) {
        r.phase.PatternBit = static_cast<uint16_t>(((lo - rowA) / a.period) % 32);
        rowA = lo;
      }
      if (rowB < lo) rowB = lo;
      if (rowA > hi) {
        r.phase.PatternBit = static_cast<uint16_t>(((rowA - hi) / a.period) % 32);
        rowA = hi;
      }
      if (rowB > hi) rowB = hi;
    }
  }

  const int32_t sr = rowB > rowA ? 1 : -1;
  const int32_t sc = column1 > column0 ? 1 : -1;
  const int32_t dr = std::abs(rowB - rowA);
  const int32_t dc = std::abs(int32_t{column1} - column0);
  int32_t row = rowA;
  int32_t column = column0;
  auto stamp = [&] {
    PlotPenDot(r, static_cast<int16_t>(row), static_cast<int16_t>(column), a.pattern, a.pen,
               a.period);
  };

  // The error term starts at half the major length and is tested with a
  // strict greater-than after the dot is stamped: a tie goes to the later step.
  if (dr > dc) {
    if (dc == 0) {
      for (int32_t i = 0; i <= dr; ++i, row += sr) stamp();
    } else {
      int32_t e = dr / 2;
      for (int32_t i = 0; i <= dr; ++i) {
        stamp();
        e += dc;
        if (e > dr) {
          e -= dr;
          column += sc;
        }
        row += sr;
      }
    }
  } else {
    if (dr == 0) {
      for (int32_t i = 0; i <= dc; ++i, column += sc) stamp();
    } else {
      int32_t e = dc / 2;
      for (int32_t i = 0; i <= dc; ++i) {
        stamp();
        e += dr;
        if (e > dc) {
          e -= dc;
          row += sr;
        }
        column += sc;
      }
    }
  }
}

}  // namespace qorda

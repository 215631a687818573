#include "print/raster/short_strokes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "print/raster/pen_spans.h"

namespace qorda {
namespace {

// The most rows a pen has.
constexpr int32_t kPenRowsMost = 2 * kPenReach;
// The columns of a centre row without centres: beyond any stamp, with
// room for a pen's offsets within 16 bits.
constexpr int16_t kNoColumn = 0x3F00;
// Stamp rows gathered at once, which the compiler takes as one vector.
constexpr int32_t kBlock = 8;
// The stamp rows of a stroke, in whole blocks.
constexpr int32_t kStampRowsMost = (kShortStrokeRows + kPenRowsMost + kBlock - 1) / kBlock * kBlock;

}  // namespace

bool drawShortStroke(Raster& r, int32_t rowA, int32_t column0, int32_t rowB, int32_t column1,
                     const LineAttributes& a) {
  if (r.settings.LinePatternTable[static_cast<size_t>(a.pattern)] != 0xFFFFFFFF) return false;
  const size_t shape = r.settings.PenWidthTable[static_cast<size_t>(a.pen)];
  const PenRows& pen = penRows(shape);
  if (!pen.joins) return false;
  const int32_t dr = std::abs(rowB - rowA);
  const int32_t dc = std::abs(column1 - column0);
  if (dr >= kShortStrokeRows || dc >= kShortStrokeColumns) return false;
  const int32_t rowLow = std::min(rowA, rowB);
  const int32_t firstRow = r.run.FirstRow;
  const int32_t lastRow = r.run.LastRow;
  if (rowLow + pen.top > lastRow || rowLow + dr + pen.bottom < firstRow) return true;

  // The centres on row rowLow + j lie in columns column0 + left[j +
  // kPenRowsMost] to column0 + right[...]; rows without centres hold
  // kNoColumn and -kNoColumn, which widen no stamp row.  The steps are
  // those of the literal stepping, its error term from half the major
  // length and tested with a strict greater-than.
  constexpr size_t kHeld = kPenRowsMost + kStampRowsMost;
  std::array<int16_t, kHeld> left, right;
  left.fill(kNoColumn);
  right.fill(-kNoColumn);
  const int32_t sr = rowB > rowA ? 1 : -1;
  const int16_t sc = column1 > column0 ? 1 : -1;
  const int32_t j0 = rowA - rowLow;
  int32_t j = j0;
  int16_t column = 0;
  if (dr > dc) {
    int32_t e = dr / 2;
    for (int32_t i = 0; i <= dr; ++i) {
      left[static_cast<size_t>(j + kPenRowsMost)] = right[static_cast<size_t>(j + kPenRowsMost)] =
          column;
      e += dc;
      if (e > dr) {
        e -= dr;
        column = static_cast<int16_t>(column + sc);
      }
      j += sr;
    }
    j -= sr;
  } else {
    int32_t e = dc / 2;
    int16_t start = column;  // of the run on this row
    for (int32_t k = 0; k < dc; ++k) {
      e += dr;
      if (e > dc) {
        e -= dc;
        left[static_cast<size_t>(j + kPenRowsMost)] = std::min(start, column);
        right[static_cast<size_t>(j + kPenRowsMost)] = std::max(start, column);
        j += sr;
        start = static_cast<int16_t>(column + sc);
      }
      column = static_cast<int16_t>(column + sc);
    }
    left[static_cast<size_t>(j + kPenRowsMost)] = std::min(start, column);
    right[static_cast<size_t>(j + kPenRowsMost)] = std::max(start, column);
  }
  // A line along the print line may end a row short of its last row (a
  // tie of the error term goes to the later step): the centres lie on rows
  // rowLow + jLow to rowLow + jHigh, and stamp row u (from 0) on page row
  // rowLow + jLow + pen.top + u.
  const int32_t jLow = std::min(j0, j);
  const int32_t jHigh = std::max(j0, j);
  const int32_t stampTop = rowLow + jLow + pen.top;
  const int32_t uFirst = std::max(firstRow - stampTop, 0);
  const int32_t uLast = std::min(lastRow - stampTop, jHigh - jLow + pen.bottom - pen.top);
  if (uFirst > uLast) return true;

  // Stamp row u is reached by pen row top + k of centre row jLow + u - k:
  // it spans the least of left + the pen row's first offset to the
  // greatest of right + its last offset, over the pen's rows.
  std::array<int16_t, kStampRowsMost> lo, hi;
  const int8_t* firsts = pen.first.data() + (pen.top + kPenReach);
  const int8_t* lasts = pen.last.data() + (pen.top + kPenReach);
  const int32_t rows = pen.bottom - pen.top + 1;
  for (int32_t b = uFirst / kBlock * kBlock; b <= uLast; b += kBlock) {
    int16_t* blockLo = lo.data() + b;
    int16_t* blockHi = hi.data() + b;
    for (size_t q = 0; q < kBlock; ++q) {
      blockLo[q] = kNoColumn;
      blockHi[q] = -kNoColumn;
    }
    for (int32_t k = 0; k < rows; ++k) {
      const int16_t f = firsts[k];
      const int16_t l = lasts[k];
      const int16_t* cl = left.data() + (kPenRowsMost + jLow + b - k);
      const int16_t* cr = right.data() + (kPenRowsMost + jLow + b - k);
      for (size_t q = 0; q < kBlock; ++q) {
        blockLo[q] = std::min(blockLo[q], static_cast<int16_t>(cl[q] + f));
        blockHi[q] = std::max(blockHi[q], static_cast<int16_t>(cr[q] + l));
      }
    }
  }

  const PenStamper stamper(r, shape);
  const int32_t bandRow = stampTop - firstRow;
  // No pen reaches more than kPenReach columns beside its centre.
  if (std::min(column0, column1) - kPenReach >= stamper.columnLow() &&
      std::max(column0, column1) + kPenReach <= stamper.columnHigh()) {
    for (int32_t u = uFirst; u <= uLast; ++u) {
      stamper.fillWithin(bandRow + u, column0 + lo[static_cast<size_t>(u)],
                         column0 + hi[static_cast<size_t>(u)]);
    }
  } else {
    for (int32_t u = uFirst; u <= uLast; ++u) {
      stamper.fill(bandRow + u, column0 + lo[static_cast<size_t>(u)],
                   column0 + hi[static_cast<size_t>(u)]);
    }
  }
  return true;
}

}  // namespace qorda

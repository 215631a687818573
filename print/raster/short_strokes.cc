#include "print/raster/short_strokes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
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

// The stamps of a stroke of dr rows and dc columns stepped from its first
// end by sr and sc: stamp row u lies `top` + u rows from the first end and
// covers columns lo[u]..hi[u] from its column, for u from 0 to count - 1.
struct StrokeStamps {
  int32_t top = 0;
  int32_t count = 0;
  std::array<int16_t, kStampRowsMost> lo, hi;
};

// Makes the stamp rows of `stamps` that lie within rows `from` to `to`
// from the first end (at least those, in whole blocks), as first..last;
// false when none does.  Inlined into both callers: each keeps its own
// arrays in registers and on its own stack.
[[gnu::always_inline]] inline bool makeStamps(const PenRows& pen, int32_t dr, int32_t dc,
                                              int32_t sr, int32_t sc, int32_t from, int32_t to,
                                              StrokeStamps& stamps, int32_t& first, int32_t& last) {
  // The centres on the row j rows below the stroke's top row lie in
  // columns left[j + kPenRowsMost] to right[...]; rows without centres
  // hold kNoColumn and -kNoColumn, which widen no stamp row.  The steps
  // are those of the literal stepping, its error term from half the major
  // length and tested with a strict greater-than.
  constexpr size_t kHeld = kPenRowsMost + kStampRowsMost;
  std::array<int16_t, kHeld> left, right;
  left.fill(kNoColumn);
  right.fill(-kNoColumn);
  const int32_t j0 = sr > 0 ? 0 : dr;
  int32_t j = j0;
  auto column = int16_t{0};
  const auto step = static_cast<int16_t>(sc);
  if (dr > dc) {
    int32_t e = dr / 2;
    for (int32_t i = 0; i <= dr; ++i) {
      left[static_cast<size_t>(j + kPenRowsMost)] = right[static_cast<size_t>(j + kPenRowsMost)] =
          column;
      e += dc;
      if (e > dr) {
        e -= dr;
        column = static_cast<int16_t>(column + step);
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
        start = static_cast<int16_t>(column + step);
      }
      column = static_cast<int16_t>(column + step);
    }
    left[static_cast<size_t>(j + kPenRowsMost)] = std::min(start, column);
    right[static_cast<size_t>(j + kPenRowsMost)] = std::max(start, column);
  }
  // A line along the print line may end a row short of its last row (a
  // tie of the error term goes to the later step): the centres lie on rows
  // jLow to jHigh below the top row.
  const int32_t jLow = std::min(j0, j);
  const int32_t jHigh = std::max(j0, j);
  stamps.top = (sr > 0 ? 0 : -dr) + jLow + pen.top;
  stamps.count = jHigh - jLow + pen.bottom - pen.top + 1;
  first = std::max(from - stamps.top, 0);
  last = std::min(to - stamps.top, stamps.count - 1);
  if (first > last) return false;

  // Stamp row u is reached by pen row top + k of centre row jLow + u - k:
  // it spans the least of left + the pen row's first offset to the
  // greatest of right + its last offset, over the pen's rows.
  const int8_t* firsts = pen.first.data() + (pen.top + kPenReach);
  const int8_t* lasts = pen.last.data() + (pen.top + kPenReach);
  const int32_t rows = pen.bottom - pen.top + 1;
  for (int32_t b = first / kBlock * kBlock; b <= last; b += kBlock) {
    int16_t* blockLo = stamps.lo.data() + b;
    int16_t* blockHi = stamps.hi.data() + b;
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
  return true;
}

// The stamps of the smallest strokes (fewer than kSmallMost rows and
// columns, most of what a font's glyph draws), made for each shape,
// direction and size the first time one is drawn and kept for the run.
constexpr int32_t kSmallMost = 16;
constexpr int32_t kSmallRowsMost = kSmallMost - 1 + kPenRowsMost;
struct SmallStroke {
  int8_t top;
  int8_t count;
  std::array<int8_t, kSmallRowsMost> lo, hi;
};
static_assert(sizeof(SmallStroke) == 64);
constexpr size_t kSmallStrokes = 4 * kSmallMost * kSmallMost;
struct SmallStrokes {
  std::array<SmallStroke, kSmallStrokes> strokes;
  // kNone, kMaking (by one drawer, which alone writes it) or kMade (read by
  // any, written by none).
  std::array<std::atomic<uint8_t>, kSmallStrokes> state;
};
// The place of a stroke of dr rows and dc columns stepped by sr and sc.
size_t smallIndex(int32_t dr, int32_t dc, int32_t sr, int32_t sc) {
  return static_cast<size_t>(
      (((sr < 0 ? 2 : 0) + (sc < 0 ? 1 : 0)) * kSmallMost + dr) * kSmallMost + dc);
}
constexpr uint8_t kNone = 0;
constexpr uint8_t kMaking = 1;
constexpr uint8_t kMade = 2;
// Zero-initialised storage, 65 KB a shape: only the pages of the strokes
// drawn take memory.
std::array<SmallStrokes, kPenShapeCount> gSmallStrokes;

void makeSmallStroke(const PenRows& pen, int32_t dr, int32_t dc, int32_t sr, int32_t sc,
                     SmallStroke& stroke) {
  StrokeStamps stamps;
  int32_t first = 0, last = 0;
  makeStamps(pen, dr, dc, sr, sc, INT32_MIN / 2, INT32_MAX / 2, stamps, first, last);
  stroke.top = static_cast<int8_t>(stamps.top);
  stroke.count = static_cast<int8_t>(stamps.count);
  for (int32_t u = 0; u < stamps.count; ++u) {
    stroke.lo[static_cast<size_t>(u)] = static_cast<int8_t>(stamps.lo[static_cast<size_t>(u)]);
    stroke.hi[static_cast<size_t>(u)] = static_cast<int8_t>(stamps.hi[static_cast<size_t>(u)]);
  }
}

// The stamps of a small stroke: the table's once made; before, the first
// drawer to want them makes them into the table, and one that finds them
// being made makes its own copy in `local` (no drawer waits).
[[gnu::noinline]] const SmallStroke& smallStroke(const PenRows& pen, size_t shape, int32_t dr,
                                                 int32_t dc, int32_t sr, int32_t sc,
                                                 SmallStroke& local) {
  SmallStrokes& table = gSmallStrokes[shape];
  const size_t i = smallIndex(dr, dc, sr, sc);
  std::atomic<uint8_t>& state = table.state[i];
  if (state.load(std::memory_order_acquire) == kMade) return table.strokes[i];
  uint8_t none = kNone;
  if (!state.compare_exchange_strong(none, kMaking, std::memory_order_acquire)) {
    makeSmallStroke(pen, dr, dc, sr, sc, local);
    return local;
  }
  makeSmallStroke(pen, dr, dc, sr, sc, table.strokes[i]);
  state.store(kMade, std::memory_order_release);
  return table.strokes[i];
}

// Sets stamp rows first..last of a stroke from (row, column0) to
// (row', column1) whose stamp row 0 lies on band row `bandRow`, each row's
// columns counted from column0.
template <typename Column>
void setStamps(const PenStamper& stamper, int32_t bandRow, int32_t column0, int32_t column1,
               const Column* lo, const Column* hi, int32_t first, int32_t last) {
  // No pen reaches more than kPenReach columns beside its centre.
  if (std::min(column0, column1) - kPenReach >= stamper.columnLow() &&
      std::max(column0, column1) + kPenReach <= stamper.columnHigh()) {
    for (int32_t u = first; u <= last; ++u) {
      stamper.fillWithin(bandRow + u, column0 + lo[u], column0 + hi[u]);
    }
  } else {
    for (int32_t u = first; u <= last; ++u) {
      stamper.fill(bandRow + u, column0 + lo[u], column0 + hi[u]);
    }
  }
}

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
  const int32_t sr = rowB > rowA ? 1 : -1;
  const int32_t sc = column1 > column0 ? 1 : -1;
  const PenStamper stamper(r, shape);
  if (dr < kSmallMost && dc < kSmallMost) {
    SmallStrokes& table = gSmallStrokes[shape];
    const size_t i = smallIndex(dr, dc, sr, sc);
    SmallStroke local;
    const SmallStroke& stroke = table.state[i].load(std::memory_order_acquire) == kMade
                                    ? table.strokes[i]
                                    : smallStroke(pen, shape, dr, dc, sr, sc, local);
    const int32_t stampTop = rowA + stroke.top;
    const int32_t first = std::max(firstRow - stampTop, 0);
    const int32_t last = std::min(lastRow - stampTop, int32_t{stroke.count} - 1);
    if (first <= last) {
      setStamps(stamper, stampTop - firstRow, column0, column1, stroke.lo.data(), stroke.hi.data(),
                first, last);
    }
    return true;
  }
  StrokeStamps stamps;
  int32_t first = 0, last = 0;
  if (makeStamps(pen, dr, dc, sr, sc, firstRow - rowA, lastRow - rowA, stamps, first, last)) {
    setStamps(stamper, rowA + stamps.top - firstRow, column0, column1, stamps.lo.data(),
              stamps.hi.data(), first, last);
  }
  return true;
}

}  // namespace qorda

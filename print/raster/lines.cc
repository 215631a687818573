#include "print/raster/lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>

#include "print/raster/band_window.h"
#include "print/raster/pen_shapes.h"
#include "print/raster/pen_spans.h"
#include "print/raster/short_strokes.h"
#include "print/raster/step_search.h"

namespace qorda {
namespace {

constexpr uint32_t kSolid = 0xFFFFFFFF;
constexpr int32_t kStepWholeUpTo = 48;  // steps

// The stepping of one line after the clip: from (rowA, column0) to
// (rowB, column1).
struct Steps {
  int32_t rowA, rowB, column0, column1;
  int32_t sr, sc, dr, dc;
};

Steps stepsOf(int32_t rowA, int32_t rowB, int32_t column0, int32_t column1) {
  return {rowA,
          rowB,
          column0,
          column1,
          rowB > rowA ? 1 : -1,
          column1 > column0 ? 1 : -1,
          std::abs(rowB - rowA),
          std::abs(column1 - column0)};
}

// With clip: false when the line lies wholly beyond the band's reach; a
// line along the feed is cut to the reach, its pattern bit moved on.
bool clipToBand(Raster& r, int16_t column0, int16_t column1, int period, int32_t& rowA,
                int32_t& rowB) {
  const int32_t lo = r.run.FirstRow - kBandMargin;
  const int32_t hi = r.run.LastRow + kBandMargin;
  if (rowA < lo && rowB < lo) return false;
  if (rowA > hi && rowB > hi) return false;
  if (column0 == column1) {
    // A long line along the feed costs a fixed amount per band.
    if (rowA < lo) {
      r.phase.PatternBit = static_cast<uint16_t>(((lo - rowA) / period) % 32);
      rowA = lo;
    }
    if (rowB < lo) rowB = lo;
    if (rowA > hi) {
      r.phase.PatternBit = static_cast<uint16_t>(((rowA - hi) / period) % 32);
      rowA = hi;
    }
    if (rowB > hi) rowB = hi;
  }
  return true;
}

void stepLiteral(Raster& r, const Steps& s, const LineAttributes& a) {
  int32_t row = s.rowA;
  int32_t column = s.column0;
  auto stamp = [&] {
    PlotPenDot(r, static_cast<int16_t>(row), static_cast<int16_t>(column), a.pattern, a.pen,
               a.period);
  };
  // The error term starts at half the major length and is tested with a
  // strict greater-than after the dot is stamped: a tie goes to the later step.
  if (s.dr > s.dc) {
    if (s.dc == 0) {
      for (int32_t i = 0; i <= s.dr; ++i, row += s.sr) stamp();
    } else {
      int32_t e = s.dr / 2;
      for (int32_t i = 0; i <= s.dr; ++i) {
        stamp();
        e += s.dc;
        if (e > s.dr) {
          e -= s.dr;
          column += s.sc;
        }
        row += s.sr;
      }
    }
  } else {
    if (s.dr == 0) {
      for (int32_t i = 0; i <= s.dc; ++i, column += s.sc) stamp();
    } else {
      int32_t e = s.dc / 2;
      for (int32_t i = 0; i <= s.dc; ++i) {
        stamp();
        e += s.dr;
        if (e > s.dc) {
          e -= s.dc;
          row += s.sr;
        }
        column += s.sc;
      }
    }
  }
}

// The error term after k steps, with `moves` moves made.
int32_t errorAfter(int64_t k, int64_t moves, int64_t major, int64_t minor) {
  return static_cast<int32_t>(major / 2 + k * minor - moves * major);
}

// Whether the line's columns reach beyond those CentreRows holds.
bool heldColumns(const Steps& s) {
  return std::min(s.column0, s.column1) < CentreRows::kColumnFloor ||
         std::max(s.column0, s.column1) > CentreRows::kColumnCeiling;
}

// A solid line along the feed, `n` steps from (row, column) with error
// term e, with a pen whose rows join: one centre a row, each a column
// aside at most from the one before.  The column stays for runs of rows: a
// run from error term e lasts the L steps until e + L dc passes dr.  Past
// the first run e lies in (0, dc], so with dr = q dc + m a run lasts q + 1
// steps while e <= m and q steps otherwise.
template <typename Hold>
void stampSteep(const PenStamper& pen, const Steps& s, int32_t row, int32_t column, int32_t e,
                int64_t n, Hold hold) {
  CentreRows rows(pen);
  const int32_t first = rows.index(row);
  const int32_t last = first + s.sr * static_cast<int32_t>(n - 1);
  auto steps = static_cast<int32_t>(n);
  if (s.dc == 0) {
    rows.putColumn(first, s.sr, steps, hold(column));
  } else {
    const int32_t q = s.dr / s.dc, m = s.dr % s.dc;
    int32_t run = (s.dr - e) / s.dc + 1;
    e += run * s.dc - s.dr;
    for (int32_t i = first;;) {
      rows.putColumn(i, s.sr, std::min(run, steps), hold(column));
      steps -= run;
      if (steps <= 0) break;
      i += s.sr * run;
      column += s.sc;
      run = e <= m ? q + 1 : q;
      e += run * s.dc - s.dr;
    }
  }
  rows.set(std::min(first, last), std::max(first, last));
}

// A solid line along the print line, steps k0..k1 from (row, column) with
// error term e, with a pen whose rows join: each row's steps are one run
// of centres, next to the run before, its length found from the error
// term as a steep line's runs of rows are.  Rows beyond the pen's reach of
// the band (those of a short line, stepped whole) are left out.
template <typename Hold>
void stampShallow(const PenStamper& pen, const Steps& s, int32_t row, int32_t column, int32_t e,
                  int64_t k0, int64_t k1, Hold hold) {
  CentreRows rows(pen);
  const int32_t reachFirst = pen.reachFirst(), reachLast = pen.reachLast();
  int32_t low = INT32_MAX, high = INT32_MIN;
  auto steps = static_cast<int32_t>(k1 - k0 + 1);
  // A line along the print line has one run.
  int32_t run = s.dr == 0 ? steps : (s.dc - e) / s.dr + 1;
  e += run * s.dr - s.dc;
  const int32_t q = run >= steps ? 0 : s.dc / s.dr, m = run >= steps ? 0 : s.dc % s.dr;
  for (;;) {
    if (row >= reachFirst && row <= reachLast) {
      const int32_t end = column + s.sc * (std::min(run, steps) - 1);
      const int32_t i = rows.index(row);
      rows.put(i, hold(std::min(column, end)), hold(std::max(column, end)));
      low = std::min(low, i);
      high = std::max(high, i);
    }
    steps -= run;
    if (steps <= 0) break;
    row += s.sr;
    column += s.sc * run;
    run = e <= m ? q + 1 : q;
    e += run * s.dr - s.dc;
  }
  if (low <= high) rows.set(low, high);
}

constexpr auto heldColumn = [](int32_t column) { return CentreRows::hold(column); };
constexpr auto sameColumn = [](int32_t column) { return column; };

// Steps k0..k1 of a solid line, with a pen whose rows join, from the
// error term rebuilt at k0.
void stampSolidSteps(const PenStamper& pen, const Steps& s, int64_t k0, int64_t k1) {
  const bool held = heldColumns(s);
  if (s.dr > s.dc) {
    const int64_t moves = minorMoves(k0, s.dr, s.dc);
    const int32_t e = errorAfter(k0, moves, s.dr, s.dc);
    const int32_t row = s.rowA + s.sr * static_cast<int32_t>(k0);
    const int32_t column = s.column0 + s.sc * static_cast<int32_t>(moves);
    if (held) {
      stampSteep(pen, s, row, column, e, k1 - k0 + 1, heldColumn);
    } else {
      stampSteep(pen, s, row, column, e, k1 - k0 + 1, sameColumn);
    }
    return;
  }
  const int64_t moves = minorMoves(k0, s.dc, s.dr);
  const int32_t e = errorAfter(k0, moves, s.dc, s.dr);
  const int32_t row = s.rowA + s.sr * static_cast<int32_t>(moves);
  const int32_t column = s.column0 + s.sc * static_cast<int32_t>(k0);
  if (held) {
    stampShallow(pen, s, row, column, e, k0, k1, heldColumn);
  } else {
    stampShallow(pen, s, row, column, e, k0, k1, sameColumn);
  }
}

// Whether a pattern's dashes are long enough to draw each as a solid line
// (rebuilding the error term at each costs about three steps' gathering):
// four steps or more on average.
bool longDashes(uint32_t pattern, int period) {
  const int dashes = std::popcount(pattern & ~std::rotl(pattern, 1));
  return std::popcount(pattern) * period >= 4 * dashes;
}

// Steps k0..k1 of a dashed line with a pen whose rows join: each dash
// (each run of steps whose pattern bits are set) drawn as a solid line.
void stampDashes(const PenStamper& pen, const Steps& s, int64_t k0, int64_t k1,
                 const PatternPhase& start, const LineAttributes& a, uint32_t pattern) {
  PatternCounter counter(start, k0, a.period, pattern);
  for (int64_t k = k0; k <= k1;) {
    bool set;
    const int64_t n = counter.nextRun(k1 - k + 1, set);
    if (set) stampSolidSteps(pen, s, k, k + n - 1);
    k += n;
  }
}

void stepFast(Raster& r, const Steps& s, const LineAttributes& a, const PatternPhase& start) {
  const uint32_t pattern = r.settings.LinePatternTable[static_cast<size_t>(a.pattern)];
  if (pattern == 0) return;
  const bool solid = pattern == kSolid;
  const PenStamper pen(r, r.settings.PenWidthTable[static_cast<size_t>(a.pen)]);
  const int32_t reachFirst = pen.reachFirst();
  const int32_t reachLast = pen.reachLast();

  if (s.dr > s.dc) {
    // Rows are the major axis: step i lies on row rowA + sr i.
    int64_t i0, i1;
    if (s.sr > 0) {
      i0 = int64_t{reachFirst} - s.rowA;
      i1 = int64_t{reachLast} - s.rowA;
    } else {
      i0 = int64_t{s.rowA} - reachLast;
      i1 = int64_t{s.rowA} - reachFirst;
    }
    i0 = std::max<int64_t>(i0, 0);
    i1 = std::min<int64_t>(i1, s.dr);
    if (i0 > i1) return;
    // Each step is one row on and a column aside at most: with a pen whose
    // rows join, the stamps of a solid line or dash are gathered per band
    // row (CentreRows), those of short dashes too (RowSpans).
    if (pen.joins() && solid) {
      stampSolidSteps(pen, s, i0, i1);
      return;
    }
    if (pen.joins() && longDashes(pattern, a.period)) {
      stampDashes(pen, s, i0, i1, start, a, pattern);
      return;
    }
    const int64_t moves = minorMoves(i0, s.dr, s.dc);
    int32_t e = errorAfter(i0, moves, s.dr, s.dc);
    int32_t row = s.rowA + s.sr * static_cast<int32_t>(i0);
    int32_t column = s.column0 + s.sc * static_cast<int32_t>(moves);
    PatternCounter counter(start, i0, a.period, pattern);
    if (!pen.gathers()) {
      for (int64_t i = i0; i <= i1; ++i) {
        if (solid || counter.step()) pen.stamp(row, column, column);
        e += s.dc;
        if (e > s.dr) {
          e -= s.dr;
          column += s.sc;
        }
        row += s.sr;
      }
      return;
    }
    RowSpans spans(pen);
    for (int64_t i = i0; i <= i1; ++i) {
      if (counter.step()) {
        spans.add(row, column, column);
      } else {
        spans.set();
      }
      e += s.dc;
      if (e > s.dr) {
        e -= s.dr;
        column += s.sc;
      }
      row += s.sr;
    }
    spans.set();
    return;
  }

  // Columns are the major axis: the row of step k moves by minorMoves.  The
  // first step at or past the band's reach and the last before leaving it
  // are the first whose rows have moved so far: rows move one way along the
  // line.
  int64_t k0 = 0, k1 = s.dc;
  // A short line is stepped whole: its steps outside the reach stamp
  // nothing, and cost less than finding them.
  if (s.dc > kStepWholeUpTo) {
    const int64_t toFirst = s.sr > 0 ? int64_t{reachFirst} - s.rowA : int64_t{s.rowA} - reachLast;
    const int64_t past = s.sr > 0 ? int64_t{reachLast} - s.rowA : int64_t{s.rowA} - reachFirst;
    k0 = firstStepWithMoves(toFirst, s.dc, s.dr);
    k1 = firstStepWithMoves(past + 1, s.dc, s.dr) - 1;
  }
  if (k0 > k1) return;
  if (pen.joins() && solid) {
    stampSolidSteps(pen, s, k0, k1);
    return;
  }
  if (pen.joins() && longDashes(pattern, a.period)) {
    stampDashes(pen, s, k0, k1, start, a, pattern);
    return;
  }
  const int64_t moves = minorMoves(k0, s.dc, s.dr);
  int32_t e = errorAfter(k0, moves, s.dc, s.dr);
  int32_t row = s.rowA + s.sr * static_cast<int32_t>(moves);
  int32_t column = s.column0 + s.sc * static_cast<int32_t>(k0);
  PatternCounter counter(start, k0, a.period, pattern);
  // Drawn steps next to each other are next columns: on one row they
  // become one run of centres.
  CentreRuns runs(pen);
  for (int64_t k = k0; k <= k1; ++k) {
    if (solid || counter.step()) {
      runs.add(row, column);
    } else {
      runs.end();
    }
    e += s.dr;
    if (e > s.dc) {
      e -= s.dc;
      row += s.sr;
    }
    column += s.sc;
  }
  runs.end();
}

}  // namespace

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
  if (clip && !clipToBand(r, column0, column1, a.period, rowA, rowB)) return;
  const Steps s = stepsOf(rowA, rowB, column0, column1);
  if (r.path == DrawingPath::kLiteral) {
    stepLiteral(r, s, a);
    return;
  }
  const PatternPhase start = r.phase;
  if (!drawShortStroke(r, s.rowA, s.column0, s.rowB, s.column1, a)) stepFast(r, s, a, start);
  r.phase = PatternCounter(start, int64_t{std::max(s.dr, s.dc)} + 1, a.period, 0).phase();
}

}  // namespace qorda

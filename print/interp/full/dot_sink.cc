/*
 * Measures a page's drawing in unplaced dots, then shifts the same drawing onto the page and files
 * it. ExtentSink grows a PageExtent, placePage turns that into whole-dot shifts and last
 * positions, and StoreSink adds the shifts to what it files. A page must therefore be measured to
 * its end, and its placement handed to StoreSink, before its first line or area is stored. The
 * clipping functions at the end keep no state.
 */
#include "print/interp/full/dot_sink.h"

#include <algorithm>
#include <cmath>

#include "print/interp/plot_transform.h"

namespace qorda {
namespace {

// The rows and columns a pen shape reaches from its centre: shape k spans
// -ceil(k/2) to floor(k/2).
int reachBefore(int shape) { return (shape + 1) / 2; }
int reachAfter(int shape) { return shape / 2; }

int shapeOf(const RunSettings& settings, int pen) {
  return settings.PenWidthTable[static_cast<size_t>(pen & 7)];
}

// Floor sends -0.5 to dot -1, where a plain cast would give 0. The caller must bring the value
// into the range of int16_t first.
int16_t dotWord(double v) { return static_cast<int16_t>(std::floor(v)); }

}  // namespace

void PageExtent::add(double row, double column, double reachLow, double reachHigh) {
  // The first point seeds all four bounds, so the initial zeros never count: a drawing over rows
  // 100 to 200 starts at 100, not 0.
  if (!drawn) {
    rowLow = rowHigh = row;
    columnLow = columnHigh = column;
    drawn = true;
  }
  rowLow = std::min(rowLow, row - reachLow);
  rowHigh = std::max(rowHigh, row + reachHigh);
  columnLow = std::min(columnLow, column - reachLow);
  columnHigh = std::max(columnHigh, column + reachHigh);
}

void ExtentSink::line(DotPoint from, DotPoint to, int pen) {
  const int shape = shapeOf(settings_, pen);
  extent.add(from.row, from.column, reachBefore(shape), reachAfter(shape));
  extent.add(to.row, to.column, reachBefore(shape), reachAfter(shape));
}

void ExtentSink::area(const std::vector<DotRing>& rings, FillRule, const FillStyle&) {
  for (const DotRing& ring : rings) {
    for (const DotPoint& p : ring) extent.add(p.row, p.column, 0, 0);
  }
}

PagePlacement placePage(const RunSettings& settings, const PageExtent& extent) {
  PagePlacement out;
  if (!extent.drawn) {
    out.rowShift = settings.offsetX;
    out.columnShift = settings.offsetY;
    return out;
  }
  // Flooring the low edge keeps fractions of a dot: a lowest row of -100.5 gives a shift of 101
  // and lands on 0.5.
  out.rowShift = settings.offsetX - std::floor(extent.rowLow);
  out.columnShift = settings.offsetY - std::floor(extent.columnLow);
  const double last = std::floor(extent.rowHigh + out.rowShift);
  // Clamped while still a double, since converting an out-of-range value is undefined. A drawn
  // page thus reports at least 0, and -1 stays the mark of an empty one.
  out.lastRow = static_cast<int32_t>(std::clamp(last, 0.0, kDotLimit));
  const double lastColumn = std::floor(extent.columnHigh + out.columnShift);
  out.lastColumn = static_cast<int32_t>(std::clamp(lastColumn, 0.0, kDotLimit));
  return out;
}

void StoreSink::line(DotPoint from, DotPoint to, int pen) {
  DotPoint a{from.row + placement_.rowShift, from.column + placement_.columnShift};
  DotPoint b{to.row + placement_.rowShift, to.column + placement_.columnShift};
  // Must precede dotWord, whose cast needs bounded values.
  if (!clipSegment(a, b, -kDotLimit, -kDotLimit, kDotLimit, kDotLimit)) return;
  PlotUnit& u = store_.currentUnit;
  u.attr = static_cast<uint16_t>((pen & 7) * 8);
  u.row1 = dotWord(a.row);
  u.col1 = dotWord(a.column);
  u.row2 = dotWord(b.row);
  u.col2 = dotWord(b.column);
  const int16_t top = std::min(u.row1, u.row2);
  const int16_t bottom = std::max(u.row1, u.row2);
  // Filed by the smaller row, whichever way the line was drawn.
  appendUnit(store_, bandOfRow(top, settings_.bandHeight));
  if (bottom > 0 && bottom > bands_.maxUnitRow) bands_.maxUnitRow = static_cast<uint16_t>(bottom);
}

void StoreSink::area(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) {
  std::vector<DotRing> placed = rings;
  for (DotRing& ring : placed) {
    for (DotPoint& p : ring) {
      p.row += placement_.rowShift;
      p.column += placement_.columnShift;
    }
  }
  FillStyle moved = style;
  // The hatching anchor takes the same shift as the rings, so the pattern keeps its position
  // relative to the outline.
  moved.anchor.row += placement_.rowShift;
  moved.anchor.column += placement_.columnShift;
  areas_.addArea(placed, rule, moved);
}

bool clipSegment(DotPoint& a, DotPoint& b, double rowLow, double columnLow, double rowHigh,
                 double columnHigh) {
  return clipToRectangle(a.row, a.column, b.row, b.column, rowLow, columnLow, rowHigh, columnHigh);
}

DotRing clipRing(const DotRing& ring, double rowLow, double columnLow, double rowHigh,
                 double columnHigh) {
  // Sutherland and Hodgman, one edge of the rectangle at a time; `inside`
  // and `cut` see the edge as "value(p) <= limit" for value = +-row or
  // +-column.
  DotRing current = ring;
  auto pass = [&](auto value, double limit) {
    DotRing out;
    const size_t n = current.size();
    for (size_t i = 0; i < n; ++i) {
      const DotPoint& p = current[i];
      const DotPoint& q = current[(i + 1) % n];
      const double vp = value(p) - limit;
      const double vq = value(q) - limit;
      if (vp <= 0) out.push_back(p);
      // Strict signs: a point exactly on the limit is kept once and adds no cut. Opposite signs
      // also keep the divisor from being 0. From row 0 to 20 with a low limit of 10, vp is 10 and
      // vq -10, so t is 0.5 and the cut falls on row 10.
      if ((vp < 0 && vq > 0) || (vp > 0 && vq < 0)) {
        const double t = vp / (vp - vq);
        out.push_back({p.row + t * (q.row - p.row), p.column + t * (q.column - p.column)});
      }
    }
    current = std::move(out);
  };
  pass([](const DotPoint& p) { return p.row; }, rowHigh);
  pass([](const DotPoint& p) { return -p.row; }, -rowLow);
  pass([](const DotPoint& p) { return p.column; }, columnHigh);
  pass([](const DotPoint& p) { return -p.column; }, -columnLow);
  if (current.size() < 3) current.clear();
  return current;
}

}  // namespace qorda

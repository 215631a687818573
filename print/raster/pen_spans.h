// The pen shapes as one column run per row, and the stamping of a pen
// along a run of centres on one row, clipped to the band window a row and
// a run at a time.  The dots set are exactly those of the shape's dot list
// stamped at each centre through PlotDot.
#ifndef QORDA_PRINT_RASTER_PEN_SPANS_H_
#define QORDA_PRINT_RASTER_PEN_SPANS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "print/raster/pen_shapes.h"
#include "print/raster/raster.h"

namespace qorda {

// Row offsets top..bottom of one shape, and each row's column offsets
// first..last (first > last for a row the shape does not have).
struct PenRows {
  int top = 0;
  int bottom = 0;
  std::array<int8_t, 2 * kPenReach + 1> first{};
  std::array<int8_t, 2 * kPenReach + 1> last{};
};

// The rows of shape s, read from its dot list.
const PenRows& penRows(size_t s);

// Stamping one pen into the band: the window's rows and columns (the
// columns already limited by maxDot) and the shape, fixed per element.
class PenStamper {
 public:
  PenStamper(Raster& r, size_t shape);

  // Stamps the pen at every centre (row, c) with c from columnA to columnB
  // (columnA <= columnB).
  void stamp(int32_t row, int32_t columnA, int32_t columnB) const {
    const int32_t rowFirst = row + rows_.top > firstRow_ ? row + rows_.top : firstRow_;
    const int32_t rowLast = row + rows_.bottom < lastRow_ ? row + rows_.bottom : lastRow_;
    for (int32_t rr = rowFirst; rr <= rowLast; ++rr) {
      const size_t i = static_cast<size_t>(rr - row + kPenReach);
      int32_t c0 = columnA + rows_.first[i];
      int32_t c1 = columnB + rows_.last[i];
      if (c0 < columnLow_) c0 = columnLow_;
      if (c1 > columnHigh_) c1 = columnHigh_;
      if (c0 <= c1) orRun(static_cast<size_t>(rr - firstRow_), c0, c1);
    }
  }

  // The centre rows whose stamp can reach the band.
  int32_t reachFirst() const { return firstRow_ - rows_.bottom; }
  int32_t reachLast() const { return lastRow_ - rows_.top; }

 private:
  void orRun(size_t row, int32_t c0, int32_t c1) const {
    uint8_t* p = bytes_ + row;
    const size_t g0 = static_cast<size_t>(c0 >> 3);
    const size_t g1 = static_cast<size_t>(c1 >> 3);
    const uint8_t m0 = static_cast<uint8_t>(0xFF >> (c0 & 7));
    const uint8_t m1 = static_cast<uint8_t>(0xFF << (7 - (c1 & 7)));
    if (g0 == g1) {
      p[g0 * kBandRows] |= static_cast<uint8_t>(m0 & m1);
      return;
    }
    p[g0 * kBandRows] |= m0;
    for (size_t g = g0 + 1; g < g1; ++g) p[g * kBandRows] = 0xFF;
    p[g1 * kBandRows] |= m1;
  }

  const PenRows& rows_;
  uint8_t* bytes_;
  int32_t firstRow_, lastRow_, columnLow_, columnHigh_;
};

// The centres of one stroke in drawing order, gathered into runs of next
// columns on one row so that the pen is stamped once a run.
class CentreRuns {
 public:
  explicit CentreRuns(const PenStamper& pen) : pen_(pen) {}

  // The next centre drawn.
  void add(int32_t row, int32_t column) {
    if (open_ && row == row_ && (column == last_ + 1 || column == first_ - 1)) {
      if (column < first_) first_ = column;
      if (column > last_) last_ = column;
      return;
    }
    end();
    open_ = true;
    row_ = row;
    first_ = last_ = column;
  }

  // A gap, or the stroke's end: the run so far is stamped.
  void end() {
    if (open_) pen_.stamp(row_, first_, last_);
    open_ = false;
  }

 private:
  const PenStamper& pen_;
  bool open_ = false;
  int32_t row_ = 0, first_ = 0, last_ = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_PEN_SPANS_H_

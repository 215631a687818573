// The pen shapes as one column run per row, and the stamping of a pen
// along a run of centres on one row, clipped to the band window a row and
// a run at a time.  The dots set are exactly those of the shape's dot list
// stamped at each centre through PlotDot.
#ifndef QORDA_PRINT_RASTER_PEN_SPANS_H_
#define QORDA_PRINT_RASTER_PEN_SPANS_H_

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "print/raster/pen_shapes.h"
#include "print/raster/raster.h"

namespace qorda {

// Row offsets top..bottom of one shape, and each row's column offsets
// first..last (first > last for a row the shape does not have).  `joins`:
// every row top..bottom has dots, and the runs of two neighbouring rows
// meet or touch when one is moved a column either way, so the stamps at
// two neighbouring centres cover one run of columns on each row.
struct PenRows {
  int top = 0;
  int bottom = 0;
  std::array<int8_t, 2 * kPenReach + 1> first{};
  std::array<int8_t, 2 * kPenReach + 1> last{};
  bool joins = false;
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

  bool joins() const { return rows_.joins; }
  const PenRows& rows() const { return rows_; }
  size_t shape() const { return shape_; }
  int32_t firstRow() const { return firstRow_; }
  int32_t lastRow() const { return lastRow_; }
  // Whether stamps are worth gathering per band row: the shape joins and
  // has more than one row (a one-row stamp is set at once for less).
  bool gathers() const { return rows_.joins && rows_.bottom > rows_.top; }
  int32_t bandRows() const { return lastRow_ - firstRow_ + 1; }

  // The band rows (from 0) that the stamps at (row, columnA..columnB)
  // reach, as first..last (first > last for none).
  void rowsOf(int32_t row, int32_t& first, int32_t& last) const {
    first = (row + rows_.top > firstRow_ ? row + rows_.top : firstRow_) - firstRow_;
    last = (row + rows_.bottom < lastRow_ ? row + rows_.bottom : lastRow_) - firstRow_;
  }

  // Widens lo[i]..hi[i] of band rows i = first..last (from rowsOf) by the
  // columns the stamps at (row, columnA..columnB) cover there.
  void widen(int32_t row, int32_t columnA, int32_t columnB, int32_t first, int32_t last,
             int32_t* lo, int32_t* hi) const {
    const int32_t shift = firstRow_ - row + kPenReach;
    for (int32_t i = first; i <= last; ++i) {
      const size_t k = static_cast<size_t>(i + shift);
      const int32_t c0 = columnA + rows_.first[k];
      const int32_t c1 = columnB + rows_.last[k];
      if (c0 < lo[i]) lo[i] = c0;
      if (c1 > hi[i]) hi[i] = c1;
    }
  }

  // Sets columns c0..c1 of band row i (from 0), cut to the window.
  void fill(int32_t i, int32_t c0, int32_t c1) const {
    if (c0 < columnLow_) c0 = columnLow_;
    if (c1 > columnHigh_) c1 = columnHigh_;
    if (c0 <= c1) orRun(static_cast<size_t>(i), c0, c1);
  }
  // The window's columns, and fill for columns c0 <= c1 already within it.
  // A run within two neighbouring column groups (as a narrow pen's is) is
  // set as one 16-bit mask over both, without a test of whether it needs
  // the second.
  int32_t columnLow() const { return columnLow_; }
  int32_t columnHigh() const { return columnHigh_; }
  uint8_t* bytes() const { return bytes_; }
  void fillWithin(int32_t i, int32_t c0, int32_t c1) const {
    const auto g0 = static_cast<size_t>(c0 >> 3);
    const int32_t end = c1 - (c0 & ~7);  // c1 from the first group's first column
    if (end > 15 || g0 + 1 >= kBandGroups) {
      orRun(static_cast<size_t>(i), c0, c1);
      return;
    }
    const uint32_t mask = (0xFFFFu >> (c0 & 7)) & (0xFFFFu << (15 - end));
    uint8_t* p = bytes_ + static_cast<size_t>(i) + g0 * kBandRows;
    p[0] |= static_cast<uint8_t>(mask >> 8);
    p[kBandRows] |= static_cast<uint8_t>(mask);
  }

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
  size_t shape_;
  uint8_t* bytes_;
  int32_t firstRow_, lastRow_, columnLow_, columnHigh_;
};

// The centres of a solid stroke held by centre row, over the rows whose
// stamps can reach the band: index 0 is kPenReach rows before the band's
// first row.  Each row's centres are one run of columns, and each row's
// run lies next to the one before it (the end centres a row and a column
// apart at most).  With a pen whose rows join, the stamps then cover one
// run of columns on each band row: set() takes it as the least and
// greatest column the pen's rows over the centre rows around it reach, in
// 16 bits, eight band rows at a time as one vector, and sets each band row
// once.
class CentreRows {
 public:
  static constexpr size_t kRows = kBandRows + 2 * kPenReach;
  // Centre columns beyond kColumnFloor or kColumnCeiling are held there
  // (hold()), which sets the same dots: their stamps lie beyond the band's
  // columns either way.  kNoColumn is beyond any column, with room to add a
  // pen's offsets.
  static constexpr int32_t kColumnFloor = -64;
  static constexpr int32_t kColumnCeiling = 16383;
  static constexpr int16_t kNoColumn = 30000;

  // Eight rows at a time, as the compiler's vectors of 16-bit lanes.
  static constexpr int32_t kLanes = 8;
  using Lanes = int16_t __attribute__((vector_size(16)));
  static_assert(sizeof(Lanes) == kLanes * sizeof(int16_t));

  explicit CentreRows(const PenStamper& pen) : pen_(pen), base_(pen.firstRow() - kPenReach) {}

  // The index of page row `row`; the rows from the pen's reachFirst() to
  // its reachLast() have indices within the table.
  int32_t index(int32_t row) const { return row - base_; }
  static int32_t hold(int32_t column) {
    return column < kColumnFloor ? kColumnFloor : column > kColumnCeiling ? kColumnCeiling : column;
  }
  // Centre row i holds the centres c0..c1 (c0 <= c1, both held).
  void put(int32_t i, int32_t c0, int32_t c1) {
    first_[static_cast<size_t>(i + kLanes)] = static_cast<int16_t>(c0);
    last_[static_cast<size_t>(i + kLanes)] = static_cast<int16_t>(c1);
  }
  // The `count` centre rows from i on in the direction `step` (1 or -1)
  // each hold the one centre c (held), a vector at a time: up to seven rows
  // beyond them are written too, so they must be put again or lie beyond
  // the rows set.
  void putColumn(int32_t i, int32_t step, int32_t count, int32_t c) {
    const Lanes v = Lanes{} + static_cast<int16_t>(c);
    // The first of the vector's rows, from the table's start.
    auto at = static_cast<ptrdiff_t>(step > 0 ? i + kLanes : i + 1);
    std::memcpy(first_.data() + at, &v, sizeof v);
    std::memcpy(last_.data() + at, &v, sizeof v);
    for (int32_t k = kLanes; k < count; k += kLanes) {
      at += step * kLanes;
      std::memcpy(first_.data() + at, &v, sizeof v);
      std::memcpy(last_.data() + at, &v, sizeof v);
    }
  }
  // Sets the stamps of the centre rows low..high, each put since the last
  // set().
  void set(int32_t low, int32_t high);

 private:
  const PenStamper& pen_;
  int32_t base_;
  // Row i at i + kLanes, with room for a vector's rows either side.
  std::array<int16_t, kRows + 2 * kLanes> first_, last_;
};

// The stamps of a pen whose rows join, at centres each next to the one
// before (a row and a column apart at most) with the rows moving one way:
// they cover one run of columns on each band row, gathered here and set
// once a row by set().  A run of centres on one row counts as one centre.
class RowSpans {
 public:
  explicit RowSpans(const PenStamper& pen) : pen_(pen) {}

  // The stamps at (row, columnA..columnB).
  void add(int32_t row, int32_t columnA, int32_t columnB) {
    int32_t a, b;
    pen_.rowsOf(row, a, b);
    if (a > b) return;
    // The rows reached stay one stretch: each stamp's rows meet the last's.
    if (first_ > last_) {
      first_ = a;
      last_ = a - 1;
    }
    while (a < first_) {
      --first_;
      lo_[static_cast<size_t>(first_)] = INT32_MAX;
      hi_[static_cast<size_t>(first_)] = INT32_MIN;
    }
    while (b > last_) {
      ++last_;
      lo_[static_cast<size_t>(last_)] = INT32_MAX;
      hi_[static_cast<size_t>(last_)] = INT32_MIN;
    }
    pen_.widen(row, columnA, columnB, a, b, lo_.data(), hi_.data());
  }

  // Sets what is gathered, and starts afresh.
  void set() {
    for (int32_t i = first_; i <= last_; ++i)
      pen_.fill(i, lo_[static_cast<size_t>(i)], hi_[static_cast<size_t>(i)]);
    first_ = 0;
    last_ = -1;
  }

 private:
  const PenStamper& pen_;
  int32_t first_ = 0, last_ = -1;  // the band rows gathered
  std::array<int32_t, kBandRows> lo_, hi_;
};

// The centres of one stroke in drawing order, gathered into runs of next
// columns on one row.  While each centre lies next to the one before (a row
// and a column apart at most) and the rows move one way, the runs of a pen
// whose rows join are gathered per band row (RowSpans) and each row is set
// once, at a gap or the end.  Otherwise each run is stamped as it ends.
class CentreRuns {
 public:
  explicit CentreRuns(const PenStamper& pen) : pen_(pen), spans_(pen) {}

  // The next centre drawn.
  void add(int32_t row, int32_t column) {
    if (open_ && row == row_ && (column == last_ + 1 || column == first_ - 1)) {
      if (column < first_) first_ = column;
      if (column > last_) last_ = column;
      column_ = column;
      return;
    }
    if (open_) {
      closeRun();
      const int32_t dr = row - row_;
      const int32_t dc = column - column_;
      if (dr < -1 || dr > 1 || dc < -1 || dc > 1 || (dr != 0 && dr == -direction_)) {
        spans_.set();
        direction_ = 0;
      } else if (dr != 0) {
        direction_ = dr;
      }
    }
    open_ = true;
    row_ = row;
    first_ = last_ = column_ = column;
  }

  // A gap, or the stroke's end: everything so far is set.
  void end() {
    if (open_) closeRun();
    open_ = false;
    spans_.set();
    direction_ = 0;
  }

 private:
  void closeRun() {
    if (pen_.gathers()) {
      spans_.add(row_, first_, last_);
    } else {
      pen_.stamp(row_, first_, last_);
    }
  }

  const PenStamper& pen_;
  RowSpans spans_;
  bool open_ = false;
  int32_t row_ = 0, first_ = 0, last_ = 0;
  int32_t column_ = 0;     // the centre added last
  int32_t direction_ = 0;  // the way the rows have moved: -1, 1, or 0 while on one row
};

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_PEN_SPANS_H_

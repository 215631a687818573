#include "print/raster/pen_spans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qorda {
namespace {

constexpr std::array<PenRows, kPenShapeCount> buildPenRows() {
  std::array<PenRows, kPenShapeCount> table{};
  for (size_t s = 0; s < kPenShapeCount; ++s) {
    PenRows& rows = table[s];
    rows.first.fill(127);
    rows.last.fill(-128);
    rows.top = kPenReach;
    rows.bottom = -kPenReach;
    for (size_t i = kPenShapes.start[s]; i < penShapeEnd(kPenShapes, s); ++i) {
      const int row = penDotRow(kPenShapes.dots[i]);
      const int column = penDotColumn(kPenShapes.dots[i]);
      const size_t k = static_cast<size_t>(row + kPenReach);
      rows.first[k] = static_cast<int8_t>(std::min<int>(rows.first[k], column));
      rows.last[k] = static_cast<int8_t>(std::max<int>(rows.last[k], column));
      rows.top = std::min(rows.top, row);
      rows.bottom = std::max(rows.bottom, row);
    }
    rows.joins = true;
    for (int row = rows.top; row <= rows.bottom; ++row) {
      const size_t k = static_cast<size_t>(row + kPenReach);
      if (rows.first[k] > rows.last[k]) rows.joins = false;
      if (row == rows.bottom) continue;
      // The run of the next row moved a column either way still meets or
      // touches this one.
      for (int shift = -1; shift <= 1; ++shift) {
        const int lo = std::max<int>(rows.first[k], rows.first[k + 1] + shift);
        const int hi = std::min<int>(rows.last[k], rows.last[k + 1] + shift);
        if (lo > hi + 1) rows.joins = false;
      }
    }
  }
  return table;
}

// Made by the compiler: a run that starts reads it from the program's file,
// only the pages of the shapes it draws with.
constexpr std::array<PenRows, kPenShapeCount> kPenRows = buildPenRows();

}  // namespace

const PenRows& penRows(size_t s) { return kPenRows[s]; }

PenStamper::PenStamper(Raster& r, size_t shape)
    : rows_(kPenRows[shape]),
      shape_(shape),
      bytes_(r.band.bytes.data()),
      firstRow_(r.run.FirstRow),
      lastRow_(r.run.LastRow),
      // ColumnLow is never below 0; maxDot limits like ColumnHigh.
      columnLow_(std::max<int32_t>(r.run.ColumnLow, 0)),
      columnHigh_(std::min<int32_t>(r.run.ColumnHigh, int32_t{r.settings.maxDot} - 1)) {}

namespace {

constexpr int32_t kLanes = CentreRows::kLanes;
using Lanes = CentreRows::Lanes;
using UnsignedLanes = uint16_t __attribute__((vector_size(16)));

Lanes loadLanes(const int16_t* from) {
  Lanes v;
  std::memcpy(&v, from, sizeof v);
  return v;
}
Lanes lanesMin(Lanes a, Lanes b) { return a < b ? a : b; }
Lanes lanesMax(Lanes a, Lanes b) { return a > b ? a : b; }

// Of a 16-bit mask over two neighbouring column groups, leftmost column in
// its top bit: kFrom[a] holds columns a..15, kUpTo[e] columns 0..e.
constexpr std::array<uint16_t, 8> kFrom = {0xFFFF, 0x7FFF, 0x3FFF, 0x1FFF,
                                           0x0FFF, 0x07FF, 0x03FF, 0x01FF};
constexpr std::array<uint16_t, 16> kUpTo = {0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00,
                                            0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFFF0,
                                            0xFFF8, 0xFFFC, 0xFFFE, 0xFFFF};

// Each shape row's first and last column, eight times over: what set()
// adds to eight centre rows at once.
struct LaneEnds {
  std::array<int16_t, kLanes> first, last;
};
using ShapeLaneEnds = std::array<LaneEnds, 2 * kPenReach + 1>;

constexpr std::array<ShapeLaneEnds, kPenShapeCount> buildLaneEnds() {
  std::array<ShapeLaneEnds, kPenShapeCount> table{};
  for (size_t s = 0; s < kPenShapeCount; ++s) {
    for (size_t k = 0; k < table[s].size(); ++k) {
      table[s][k].first.fill(kPenRows[s].first[k]);
      table[s][k].last.fill(kPenRows[s].last[k]);
    }
  }
  return table;
}

constexpr std::array<ShapeLaneEnds, kPenShapeCount> kLaneEnds = buildLaneEnds();

}  // namespace

void CentreRows::set(int32_t low, int32_t high) {
  static_assert(kColumnFloor + kPenReach < 0 &&
                kColumnCeiling - kPenReach >= static_cast<int32_t>(kBandGroups) * 8);
  static_assert(kNoColumn > kColumnCeiling + kPenReach && kNoColumn + kPenReach <= INT16_MAX);
  static_assert(kBandRows % kLanes == 0 && kBandGroups * kBandRows <= UINT16_MAX + 1);
  // Band row y (from 0) takes centre row y - d + kPenReach of every shape
  // row d; in whole vectors, the centre rows beyond low..high read as none.
  const PenRows& shape = pen_.rows();
  const int32_t yFirst = std::max(0, low - kPenReach + shape.top);
  const int32_t yLast = std::min(pen_.bandRows() - 1, high - kPenReach + shape.bottom);
  if (yFirst > yLast) return;
  const int32_t blockFirst = yFirst / kLanes * kLanes;
  const int32_t blockEnd = (yLast / kLanes + 1) * kLanes;
  const int32_t readFirst = blockFirst + kPenReach - shape.bottom;
  const int32_t readLast = blockEnd - 1 + kPenReach - shape.top;
  // Rows i..i + 7 hold none, within the table's room either side.
  auto putNone = [&](int32_t i) {
    const Lanes none = Lanes{} + kNoColumn;
    const Lanes noneLast = -none;
    std::memcpy(first_.data() + i + kLanes, &none, sizeof none);
    std::memcpy(last_.data() + i + kLanes, &noneLast, sizeof noneLast);
  };
  for (int32_t i = low - kLanes; i > readFirst - kLanes; i -= kLanes) putNone(i);
  for (int32_t i = high + 1; i <= readLast; i += kLanes) putNone(i);
  // The window's columns lie within 0..kColumnCeiling.
  const auto windowLow = static_cast<int16_t>(std::min(pen_.columnLow(), kColumnCeiling));
  const auto windowHigh = static_cast<int16_t>(std::min(pen_.columnHigh(), kColumnCeiling));
  constexpr UnsignedLanes kLaneRows = {0, 1, 2, 3, 4, 5, 6, 7};
  uint8_t* const bytes = pen_.bytes();
  const ShapeLaneEnds& ends = kLaneEnds[pen_.shape()];
  const LaneEnds* const endsTop = ends.data() + (shape.top + kPenReach);
  const LaneEnds* const endsEnd = ends.data() + (shape.bottom + kPenReach + 1);
  const int16_t* const firstTop = first_.data() + (kPenReach + kLanes - shape.top);
  const int16_t* const lastTop = last_.data() + (kPenReach + kLanes - shape.top);
  for (int32_t y0 = blockFirst; y0 < blockEnd; y0 += kLanes) {
    Lanes lo = Lanes{} + kNoColumn;
    Lanes hi = Lanes{} - kNoColumn;
    // Shape row d from the top down, centre row y0 - d on.
    const int16_t* from = firstTop + y0;
    const int16_t* to = lastTop + y0;
    for (const LaneEnds* e = endsTop; e != endsEnd; ++e, --from, --to) {
      lo = lanesMin(lo, loadLanes(from) + loadLanes(e->first.data()));
      hi = lanesMax(hi, loadLanes(to) + loadLanes(e->last.data()));
    }
    lo = lanesMax(lo, Lanes{} + windowLow);
    hi = lanesMin(hi, Lanes{} + windowHigh);
    // A row's run within two neighbouring column groups is set as one
    // 16-bit mask over both, from its first group's byte; any other run
    // (none, a wider one, or one at the last group) the slow way.
    const Lanes group = lo >> 3;
    // hi from the first group's first column; a row of no run (lo > hi)
    // would take the difference past 16 bits, so it is taken in unsigned
    // lanes, where it wraps: such a row is slow either way.
    const auto end = __builtin_convertvector(__builtin_convertvector(hi, UnsignedLanes) -
                                                 __builtin_convertvector(lo & ~7, UnsignedLanes),
                                             Lanes);
    const Lanes slow = (lo > hi) | (end > 15) | (group >= static_cast<int16_t>(kBandGroups - 1));
    const UnsignedLanes byte = __builtin_convertvector(group, UnsignedLanes) * kBandRows +
                               kLaneRows + static_cast<uint16_t>(y0);
    auto setMask = [&](int32_t j) {
      const uint32_t mask =
          kFrom[static_cast<size_t>(lo[j] & 7)] & kUpTo[static_cast<size_t>(end[j])];
      uint8_t* p = bytes + byte[j];
      p[0] |= static_cast<uint8_t>(mask >> 8);
      p[kBandRows] |= static_cast<uint8_t>(mask);
    };
    const int32_t jFirst = std::max(yFirst, y0) - y0;
    const int32_t jLast = std::min(yLast, y0 + kLanes - 1) - y0;
    uint64_t slowHalves[2];
    std::memcpy(slowHalves, &slow, sizeof slowHalves);
    if (jFirst == 0 && jLast == kLanes - 1 && (slowHalves[0] | slowHalves[1]) == 0) {
#pragma GCC unroll 8
      for (int32_t j = 0; j < kLanes; ++j) setMask(j);
      continue;
    }
    for (int32_t j = jFirst; j <= jLast; ++j) {
      if (slow[j]) {
        if (lo[j] <= hi[j]) pen_.fill(y0 + j, lo[j], hi[j]);
      } else {
        setMask(j);
      }
    }
  }
}

}  // namespace qorda

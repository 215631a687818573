#include "print/raster/pen_spans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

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

// The 16-bit masks over two neighbouring column groups, leftmost column
// in the top bit: kMasks[16 a + e] holds columns a..e (a from 0 to 7).
constexpr std::array<uint16_t, 8 * 16> buildMasks() {
  std::array<uint16_t, 8 * 16> masks{};
  for (int a = 0; a < 8; ++a) {
    for (int e = a; e < 16; ++e)
      masks[static_cast<size_t>(16 * a + e)] =
          static_cast<uint16_t>((0xFFFFu >> a) & (0xFFFFu << (15 - e)));
  }
  return masks;
}
constexpr std::array<uint16_t, 8 * 16> kMasks = buildMasks();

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

// The blocks of eight band rows from blockFirst to blockEnd of set(), for a
// shape of kPenRowCount rows, its rows' ends from endsTop on and the
// centre rows' columns read from firstTop and lastTop.
template <int32_t kPenRowCount>
void setBlocks(const PenStamper& pen, const LaneEnds* endsTop, const int16_t* firstTop,
               const int16_t* lastTop, int32_t yFirst, int32_t yLast, int32_t blockFirst,
               int32_t blockEnd) {
  // The window's columns lie within 0..kColumnCeiling.
  const auto windowLow =
      static_cast<int16_t>(std::min(pen.columnLow(), CentreRows::kColumnCeiling));
  const auto windowHigh =
      static_cast<int16_t>(std::min(pen.columnHigh(), CentreRows::kColumnCeiling));
  constexpr Lanes kLaneRows = {0, 1, 2, 3, 4, 5, 6, 7};
  constexpr int16_t kNoColumn = CentreRows::kNoColumn;
  uint8_t* const bytes = pen.bytes();
  for (int32_t y0 = blockFirst; y0 < blockEnd; y0 += kLanes) {
    Lanes lo = Lanes{} + kNoColumn;
    Lanes hi = Lanes{} - kNoColumn;
    // Shape row d from the top down, centre row y0 - d on.
    const int16_t* from = firstTop + y0;
    const int16_t* to = lastTop + y0;
#pragma GCC unroll 17
    for (int32_t k = 0; k < kPenRowCount; ++k) {
      lo = lanesMin(lo, loadLanes(from - k) + loadLanes(endsTop[k].first.data()));
      hi = lanesMax(hi, loadLanes(to - k) + loadLanes(endsTop[k].last.data()));
    }
    lo = lanesMax(lo, Lanes{} + windowLow);
    hi = lanesMin(hi, Lanes{} + windowHigh);
    // A row's run within two neighbouring column groups is set as one
    // 16-bit mask over both, from its first group's byte; a wider run, or
    // one at the last group, the slow way.  A row of no run, or one beyond
    // yFirst..yLast, takes the empty mask at byte 0 of its row.
    const Lanes rows = kLaneRows + static_cast<int16_t>(y0);
    const Lanes none =
        (lo > hi) | (rows < static_cast<int16_t>(yFirst)) | (rows > static_cast<int16_t>(yLast));
    const Lanes lowGroup = lo >> 3;
    // hi from the first group's first column; a row of no run would take
    // the difference past 16 bits, so it is taken in unsigned lanes, where
    // it wraps: such a row is masked out either way.
    const auto end = __builtin_convertvector(
        __builtin_convertvector(hi, UnsignedLanes) -
            __builtin_convertvector(lo & static_cast<int16_t>(~7), UnsignedLanes),
        Lanes);
    const Lanes slow = ((end > 15) | (lowGroup >= static_cast<int16_t>(kBandGroups - 1))) & ~none;
    const Lanes masked = none | slow;
    const Lanes group = lowGroup & ~masked;
    const UnsignedLanes byte = __builtin_convertvector(group, UnsignedLanes) * kBandRows +
                               __builtin_convertvector(rows, UnsignedLanes);
    // kMasks[16 * 7] is empty.
    const UnsignedLanes maskAt = __builtin_convertvector(
        ((((lo & 7) << 4) | (end & 15)) & ~masked) | (masked & static_cast<int16_t>(16 * 7)),
        UnsignedLanes);
    auto setMask = [&](int32_t j) {
      const uint32_t mask = kMasks[maskAt[j]];
      uint8_t* p = bytes + byte[j];
      p[0] |= static_cast<uint8_t>(mask >> 8);
      p[kBandRows] |= static_cast<uint8_t>(mask);
    };
#pragma GCC unroll 8
    for (int32_t j = 0; j < kLanes; ++j) setMask(j);
    uint64_t slowHalves[2];
    std::memcpy(slowHalves, &slow, sizeof slowHalves);
    if ((slowHalves[0] | slowHalves[1]) == 0) continue;
    for (int32_t j = 0; j < kLanes; ++j) {
      if (slow[j]) pen.fill(y0 + j, lo[j], hi[j]);
    }
  }
}

using SetBlocks = void (*)(const PenStamper&, const LaneEnds*, const int16_t*, const int16_t*,
                           int32_t, int32_t, int32_t, int32_t);

template <size_t... kCounts>
constexpr std::array<SetBlocks, sizeof...(kCounts)> buildSetBlocks(
    std::index_sequence<kCounts...>) {
  return {&setBlocks<static_cast<int32_t>(kCounts) + 1>...};
}

// setBlocks for shapes of 1 to 17 rows.
constexpr std::array<SetBlocks, 2 * kPenReach + 1> kSetBlocks =
    buildSetBlocks(std::make_index_sequence<2 * kPenReach + 1>());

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
  const ShapeLaneEnds& ends = kLaneEnds[pen_.shape()];
  kSetBlocks[static_cast<size_t>(shape.bottom - shape.top)](
      pen_, ends.data() + (shape.top + kPenReach), first_.data() + (kPenReach + kLanes - shape.top),
      last_.data() + (kPenReach + kLanes - shape.top), yFirst, yLast, blockFirst, blockEnd);
}

}  // namespace qorda

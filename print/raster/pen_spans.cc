#include "print/raster/pen_spans.h"

#include <algorithm>
#include <cstdint>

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
      bytes_(r.band.bytes.data()),
      firstRow_(r.run.FirstRow),
      lastRow_(r.run.LastRow),
      // ColumnLow is never below 0; maxDot limits like ColumnHigh.
      columnLow_(std::max<int32_t>(r.run.ColumnLow, 0)),
      columnHigh_(std::min<int32_t>(r.run.ColumnHigh, int32_t{r.settings.maxDot} - 1)) {}

void CentreRows::set(int32_t low, int32_t high) {
  static_assert(kColumnFloor + kPenReach < 0 &&
                kColumnCeiling - kPenReach >= static_cast<int32_t>(kBandGroups) * 8);
  static_assert(kNoColumn > kColumnCeiling + kPenReach && kNoColumn + kPenReach <= INT16_MAX);
  // Band rows are gathered in blocks of a fixed length, which the compiler
  // takes a vector at a time.
  constexpr int32_t kRowBlock = 16;
  static_assert(kBandRows % kRowBlock == 0);
  // Band row y (from 0) takes centre row y - d + kPenReach of every shape
  // row d; in whole blocks, the centre rows beyond low..high read as none.
  const PenRows& shape = pen_.rows();
  const int32_t yFirst = std::max(0, low - kPenReach + shape.top);
  const int32_t yLast = std::min(pen_.bandRows() - 1, high - kPenReach + shape.bottom);
  if (yFirst > yLast) return;
  const int32_t blockFirst = yFirst / kRowBlock * kRowBlock;
  const int32_t blockEnd = (yLast / kRowBlock + 1) * kRowBlock;
  const int32_t readFirst = blockFirst + kPenReach - shape.bottom;
  const int32_t readLast = blockEnd - 1 + kPenReach - shape.top;
  for (int32_t i = readFirst; i < low; ++i) {
    first_[static_cast<size_t>(i)] = kNoColumn;
    last_[static_cast<size_t>(i)] = -kNoColumn;
  }
  for (int32_t i = high + 1; i <= readLast; ++i) {
    first_[static_cast<size_t>(i)] = kNoColumn;
    last_[static_cast<size_t>(i)] = -kNoColumn;
  }
  // The window's columns lie within 0..kColumnCeiling.
  const auto windowLow = static_cast<int16_t>(std::min(pen_.columnLow(), kColumnCeiling));
  const auto windowHigh = static_cast<int16_t>(std::min(pen_.columnHigh(), kColumnCeiling));
  for (int32_t y0 = blockFirst; y0 < blockEnd; y0 += kRowBlock) {
    std::array<int16_t, kRowBlock> lo, hi;
    lo.fill(kNoColumn);
    hi.fill(-kNoColumn);
    for (int32_t d = shape.top; d <= shape.bottom; ++d) {
      const auto s = static_cast<size_t>(d + kPenReach);
      const int16_t f = shape.first[s], l = shape.last[s];
      const int16_t* from = first_.data() + (y0 - d + kPenReach);
      const int16_t* to = last_.data() + (y0 - d + kPenReach);
      for (size_t j = 0; j < lo.size(); ++j) {
        lo[j] = std::min(lo[j], static_cast<int16_t>(from[j] + f));
        hi[j] = std::max(hi[j], static_cast<int16_t>(to[j] + l));
      }
    }
    for (size_t j = 0; j < lo.size(); ++j) {
      lo[j] = std::max(lo[j], windowLow);
      hi[j] = std::min(hi[j], windowHigh);
    }
    const int32_t y1 = std::min(yLast, y0 + kRowBlock - 1);
    for (int32_t y = std::max(yFirst, y0); y <= y1; ++y) {
      const auto j = static_cast<size_t>(y - y0);
      if (lo[j] <= hi[j]) pen_.fillWithin(y, lo[j], hi[j]);
    }
  }
}

}  // namespace qorda

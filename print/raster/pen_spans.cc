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
    // Only a shape whose rows join has its stamps gathered.
    for (int t = -1; rows.joins && t <= 1; ++t) {
      for (int n = 1; n <= kStretchMost; ++n) {
        PenRows::Profile& profile =
            rows.stretch[static_cast<size_t>(t + 1)][static_cast<size_t>(n - 1)];
        for (int k = 0; k <= n - 1 + rows.bottom - rows.top; ++k) {
          int lo = INT8_MAX, hi = INT8_MIN;
          // Centre i, at (i, t i), reaches row top + k with its row d.
          for (int i = 0; i < n; ++i) {
            const int d = rows.top + k - i;
            if (d < rows.top || d > rows.bottom) continue;
            const size_t r = static_cast<size_t>(d + kPenReach);
            lo = std::min(lo, t * i + rows.first[r]);
            hi = std::max(hi, t * i + rows.last[r]);
          }
          profile.lo[static_cast<size_t>(k)] = static_cast<int8_t>(lo);
          profile.hi[static_cast<size_t>(k)] = static_cast<int8_t>(hi);
        }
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

}  // namespace qorda

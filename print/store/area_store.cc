#include "print/store/area_store.h"

#include <algorithm>
#include <cmath>

namespace qorda {
namespace {

// Coordinates a page transform gives as 99.9999999 for 100 are taken as
// the whole number, so that an edge on a dot centre falls the same way
// whatever the rounding of the scale.
constexpr double kSnap = 1e-6;
// No page reaches this row; beyond it an area is cut (it keeps int32 and
// double arithmetic exact enough).
constexpr double kRowLimit = 1 << 24;

int32_t firstDotRowFrom(double row) {
  return static_cast<int32_t>(std::ceil(std::clamp(row, -kRowLimit, kRowLimit) - kSnap));
}

// The dot rows of the page an edge crosses; false when it crosses none.
bool placeEdge(AreaEdge& e) {
  e.firstRow = std::max(0, firstDotRowFrom(e.row0));
  e.lastRow = firstDotRowFrom(e.row1) - 1;
  return e.lastRow >= e.firstRow;
}

// Sorts the edges, sets the area's rows and files it.
void fileArea(AreaStore::Impl& store, StoredArea&& area) {
  std::sort(area.edges.begin(), area.edges.end(),
            [](const AreaEdge& x, const AreaEdge& y) { return x.firstRow < y.firstRow; });
  area.firstRow = area.edges.front().firstRow;
  area.lastRow = area.edges.front().lastRow;
  for (const AreaEdge& e : area.edges) area.lastRow = std::max(area.lastRow, e.lastRow);
  store.maxRow = std::max(store.maxRow, area.lastRow);
  ++store.count;
  const int32_t band = std::clamp(area.firstRow / store.bandHeight, 0, kAreaBandLists - 1);
  store.lists[static_cast<size_t>(band)].push_back(std::move(area));
}

bool finite(const DotPoint& p) { return std::isfinite(p.row) && std::isfinite(p.column); }

}  // namespace

AreaStore::AreaStore() : impl_(std::make_unique<Impl>()) { impl_->lists.resize(kAreaBandLists); }

AreaStore::~AreaStore() = default;

void AreaStore::setBandHeight(int rows) { impl_->bandHeight = std::max(1, rows); }

void AreaStore::reset() {
  for (auto& list : impl_->lists) list.clear();
  impl_->count = 0;
  impl_->maxRow = -1;
}

void AreaStore::addArea(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) {
  StoredArea area;
  area.rule = rule;
  area.style = style;
  for (const DotRing& ring : rings) {
    if (ring.size() < 3 || !std::all_of(ring.begin(), ring.end(), finite)) continue;
    for (size_t i = 0; i < ring.size(); ++i) {
      DotPoint a = ring[i];
      DotPoint b = ring[(i + 1) % ring.size()];
      AreaEdge e;
      e.winding = 1;
      if (b.row < a.row) {
        std::swap(a, b);
        e.winding = -1;
      }
      e.row0 = a.row;
      e.row1 = b.row;
      e.column0 = a.column;
      if (!placeEdge(e)) continue;
      e.columnPerRow = (b.column - a.column) / (b.row - a.row);
      area.edges.push_back(e);
    }
  }
  if (!area.edges.empty()) fileArea(*impl_, std::move(area));
}

void AreaStore::move(int32_t rows, int32_t columns) {
  std::vector<StoredArea> all;
  for (auto& list : impl_->lists) {
    for (StoredArea& area : list) all.push_back(std::move(area));
    list.clear();
  }
  impl_->count = 0;
  impl_->maxRow = -1;
  for (StoredArea& area : all) {
    StoredArea moved;
    moved.rule = area.rule;
    moved.style = area.style;
    moved.style.anchor.row += rows;
    moved.style.anchor.column += columns;
    moved.style.pageRow += rows;
    moved.style.pageColumn += columns;
    for (AreaEdge e : area.edges) {
      e.row0 += rows;
      e.row1 += rows;
      e.column0 += columns;
      if (placeEdge(e)) moved.edges.push_back(e);
    }
    if (!moved.edges.empty()) fileArea(*impl_, std::move(moved));
  }
}

size_t AreaStore::areaCount() const { return impl_->count; }

int32_t AreaStore::maxRow() const { return impl_->maxRow; }

}  // namespace qorda

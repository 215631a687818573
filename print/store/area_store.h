// The filled areas of the full language (fills, wide strokes, wedges),
// kept as edges in dots and filed by the first band they reach, so that a
// fill across many bands is filled band by band, never as a page bitmap.
#ifndef QORDA_PRINT_STORE_AREA_STORE_H_
#define QORDA_PRINT_STORE_AREA_STORE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "print/run/bands.h"

namespace qorda {

// A point in dots: rows along the paper feed, columns along the print line.
struct DotPoint {
  double row = 0;
  double column = 0;
};
using DotRing = std::vector<DotPoint>;  // closed: the last point joins the first

enum class FillRule { kEvenOdd, kNonZero };

struct FillStyle {
  enum class Kind { kSolid, kHatch, kCrossHatch, kShade };
  Kind kind = Kind::kSolid;
  // Hatching: lines through `anchor` along (dirRow, dirColumn), a unit
  // vector in dots, `spacingDots` apart, `lineWidthDots` wide; cross-
  // hatching adds the lines at right angles in plotter space, given as
  // (crossRow, crossColumn), `crossSpacingDots` apart (0: `spacingDots`).
  // Spacings are measured across the lines; a spacing no wider than the
  // lines fills solid.
  DotPoint anchor;
  double dirRow = 0, dirColumn = 1;
  double crossRow = 1, crossColumn = 0;
  double spacingDots = 0;
  double lineWidthDots = 1;
  double crossSpacingDots = 0;
  // Shading: the share of dots set, 0 to 100, as an ordered dither
  // anchored at the page's dot (0, 0), which lies at (pageRow, pageColumn)
  // once a sheet has moved the area.
  double shadePercent = 100;
  int32_t pageRow = 0, pageColumn = 0;
};

// The band lists end where the unit store's do: an area that starts
// further down is filed in the last list.
constexpr int kAreaBandLists = kBandCount;

class AreaStore {
 public:
  AreaStore();
  ~AreaStore();
  // The rows of a band, which decide the list an area is filed in (96
  // until set; the run sets it once, before the first page).
  void setBandHeight(int rows);
  // Start of every page: no area.
  void reset();
  // One area: the rings together, by the rule, filled in the style.  Rings
  // of fewer than three points, and points that are not finite numbers,
  // add nothing.
  void addArea(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style);
  // Moves every area by whole rows and columns and files it again by the
  // first band it reaches then; an edge moved wholly above row 0 is
  // dropped, so the pages that follow must lie further down.
  void move(int32_t rows, int32_t columns);
  size_t areaCount() const;
  // The largest row an area reaches; -1 when there is none.
  int32_t maxRow() const;

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// One edge of a stored area, from its end with the lower row.  It crosses
// the dot rows firstRow..lastRow: the rows r with row0 <= r < row1, at
// column column0 + (r - row0) * columnPerRow.
struct AreaEdge {
  double row0 = 0;
  double row1 = 0;
  double column0 = 0;
  double columnPerRow = 0;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int winding = 1;  // +1 where its ring runs towards higher rows, -1 back
};

struct StoredArea {
  std::vector<AreaEdge> edges;  // by firstRow
  FillRule rule = FillRule::kEvenOdd;
  FillStyle style;
  int32_t firstRow = 0;  // the dot rows any edge crosses
  int32_t lastRow = -1;
};

// What the band fill reads and retires: the areas of the page, filed in
// list min(first band reached, 220).  Memory grows with the edges only.
struct AreaStore::Impl {
  int bandHeight = 96;
  std::vector<std::vector<StoredArea>> lists;
  size_t count = 0;
  int32_t maxRow = -1;
};

}  // namespace qorda

#endif  // QORDA_PRINT_STORE_AREA_STORE_H_

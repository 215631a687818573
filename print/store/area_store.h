// The filled areas of the full language (fills, wide strokes, wedges),
// kept as edges in dots and filed by the first band they reach, so that a
// fill across many bands is filled band by band, never as a page bitmap.
#ifndef QORDA_PRINT_STORE_AREA_STORE_H_
#define QORDA_PRINT_STORE_AREA_STORE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
  // (crossRow, crossColumn).
  DotPoint anchor;
  double dirRow = 0, dirColumn = 1;
  double crossRow = 1, crossColumn = 0;
  double spacingDots = 0;
  double lineWidthDots = 1;
  // Shading: the share of dots set, 0 to 100, as an ordered dither.
  double shadePercent = 100;
};

class AreaStore {
 public:
  AreaStore();
  ~AreaStore();
  // Start of every page: no area.
  void reset();
  // One area: the rings together, by the rule, filled in the style.
  void addArea(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style);
  size_t areaCount() const;
  // The largest row an area reaches; -1 when there is none.
  int32_t maxRow() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace qorda

#endif  // QORDA_PRINT_STORE_AREA_STORE_H_

// Where the full interpreter's drawing goes, in dots not yet placed on the
// page: a first reading measures each page's extent, the second files the
// drawing, moved so that the extent's lowest row and column sit at the
// page's edge, in the unit store and the area store.
#ifndef QORDA_PRINT_INTERP_FULL_DOT_SINK_H_
#define QORDA_PRINT_INTERP_FULL_DOT_SINK_H_

#include <cstdint>
#include <vector>

#include "print/run/band_state.h"
#include "print/run/run_settings.h"
#include "print/store/area_store.h"
#include "print/store/unit_store.h"

namespace qorda {

class DotSink {
 public:
  virtual ~DotSink() = default;
  // A line drawn with the pen shape of pen index `pen` (0 to 7).
  virtual void line(DotPoint from, DotPoint to, int pen) = 0;
  // An area, already clipped to the window.
  virtual void area(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) = 0;
};

// The rows and columns a page's drawing covers, pen shapes included.
struct PageExtent {
  double rowLow = 0, rowHigh = 0, columnLow = 0, columnHigh = 0;
  bool drawn = false;
  void add(double row, double column, double reachLow, double reachHigh);
};

class ExtentSink : public DotSink {
 public:
  explicit ExtentSink(const RunSettings& settings) : settings_(settings) {}
  void line(DotPoint from, DotPoint to, int pen) override;
  void area(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) override;
  PageExtent extent;

 private:
  const RunSettings& settings_;
};

// Where a page's extent puts the drawing: dots + shift, with the offsets
// of the settings; the last row the drawing reaches on the page.
struct PagePlacement {
  double rowShift = 0, columnShift = 0;
  int32_t lastRow = -1;     // none when the page is empty
  int32_t lastColumn = -1;  // the same across the print line
};
PagePlacement placePage(const RunSettings& settings, const PageExtent& extent);

// Files lines as units (pattern 0, no step: the interpreter has dashed
// them) under their first band, raising maxUnitRow, and areas in the area
// store, each placed on the page.
class StoreSink : public DotSink {
 public:
  StoreSink(const RunSettings& settings, UnitStore& store, BandState& bands, AreaStore& areas)
      : settings_(settings), store_(store), bands_(bands), areas_(areas) {}
  void place(const PagePlacement& placement) { placement_ = placement; }
  void line(DotPoint from, DotPoint to, int pen) override;
  void area(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) override;

 private:
  const RunSettings& settings_;
  UnitStore& store_;
  BandState& bands_;
  AreaStore& areas_;
  PagePlacement placement_;
};

// Cuts the segment to the rectangle; false when nothing of it is inside.
bool clipSegment(DotPoint& a, DotPoint& b, double rowLow, double columnLow, double rowHigh,
                 double columnHigh);

// Cuts a ring to the rectangle (each ring on its own: the winding of every
// point inside the rectangle stays as it was).  Empty when nothing is left.
DotRing clipRing(const DotRing& ring, double rowLow, double columnLow, double rowHigh,
                 double columnHigh);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_DOT_SINK_H_

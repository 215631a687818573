// The coordinate frames of the full language: user units (SC) to plotter
// units (the frame in which PA moves the pen without SC), plotter units to
// the sheet (RO turns the frame and its hard-clip area), the sheet to
// printer dots (the ROTATE setting, magnification and adjustment factors).
// Dots here are not yet placed on the page: the page moves the drawing so
// that its lowest row and column sit at the page's edge.
#ifndef QORDA_PRINT_INTERP_FULL_PAGE_FRAME_H_
#define QORDA_PRINT_INTERP_FULL_PAGE_FRAME_H_

#include "print/interp/plot_point.h"
#include "print/run/run_settings.h"
#include "print/store/area_store.h"

namespace qorda {

// The sheet the virtual plotter draws on: its hard-clip area, which is
// where P1 and P2 sit by default.  One value, so that a paper setting can
// replace it: A4 landscape as a desktop pen plotter clips it (11040 by
// 7721 plotter units of 0.025 mm).
struct Sheet {
  double hardClipWidthMm = 276.0;
  double hardClipHeightMm = 193.025;
};
constexpr Sheet kDefaultSheet{};

// x' = xScale x + xOffset, y' = yScale y + yOffset.
struct AxisScaling {
  double xScale = 1, xOffset = 0;
  double yScale = 1, yOffset = 0;
  PlotPoint apply(PlotPoint p) const { return {xScale * p.x + xOffset, yScale * p.y + yOffset}; }
  PlotPoint invert(PlotPoint p) const {
    return {(p.x - xOffset) / xScale, (p.y - yOffset) / yScale};
  }
};

enum class ScaleMode { kOff, kAnisotropic, kIsotropic, kPointFactor };

// The parameters of the last SC.
struct Scaling {
  ScaleMode mode = ScaleMode::kOff;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;  // point factor: x1, xFactor, y1, yFactor
  double left = 50, bottom = 50;                  // isotropic placement, percent
};

// User units to plotter units for scaling points p1, p2.  A degenerate
// range (xMin = xMax) leaves that axis unscaled.
AxisScaling userToPlotter(const Scaling& scaling, PlotPoint p1, PlotPoint p2);

// row = a x + b y + c, column = d x + e y + f.
struct DotMapping {
  double a = 1, b = 0, c = 0;
  double d = 0, e = 1, f = 0;
  DotPoint apply(PlotPoint p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
  // The largest stretch of a length in any direction.
  double largestScale() const;
};

// Plotter units of a frame turned by `rotation` (0, 90, 180 or 270
// degrees, RO) on a sheet whose hard-clip area is width x height plotter
// units, to unplaced dots: rows from the sheet's x, columns from its y,
// with the ROTATE setting's quarter turns and mirror, dotsPerUnit and the
// adjustment factors.
DotMapping plotterToDots(const RunSettings& settings, int rotation, double width, double height);

// The hard-clip area's size in the frame turned by `rotation`.
PlotPoint turnedSize(int rotation, double width, double height);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_PAGE_FRAME_H_

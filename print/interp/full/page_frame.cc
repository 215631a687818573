#include "print/interp/full/page_frame.h"

#include <algorithm>
#include <cmath>

#include "print/interp/plot_transform.h"
#include "print/interp/plotter_state.h"

namespace qorda {
namespace {

// The affine map that takes (0, 0), (1, 0) and (0, 1) where `f` takes them.
template <typename F>
DotMapping mappingOf(F f) {
  const PlotPoint o = f(PlotPoint{0, 0});
  const PlotPoint ex = f(PlotPoint{1, 0});
  const PlotPoint ey = f(PlotPoint{0, 1});
  return {ex.x - o.x, ey.x - o.x, o.x, ex.y - o.y, ey.y - o.y, o.y};
}

// One axis of anisotropic scaling: from..to of user units onto
// low..high of plotter units.
void anisotropic(double from, double to, double low, double high, double& scale, double& offset) {
  if (to == from) {
    scale = 1;
    offset = 0;
    return;
  }
  scale = (high - low) / (to - from);
  offset = low - from * scale;
}

}  // namespace

AxisScaling userToPlotter(const Scaling& s, PlotPoint p1, PlotPoint p2) {
  AxisScaling out;
  switch (s.mode) {
    case ScaleMode::kOff:
      break;
    case ScaleMode::kAnisotropic:
      anisotropic(s.xMin, s.xMax, p1.x, p2.x, out.xScale, out.xOffset);
      anisotropic(s.yMin, s.yMax, p1.y, p2.y, out.yScale, out.yOffset);
      break;
    case ScaleMode::kIsotropic: {
      anisotropic(s.xMin, s.xMax, p1.x, p2.x, out.xScale, out.xOffset);
      anisotropic(s.yMin, s.yMax, p1.y, p2.y, out.yScale, out.yOffset);
      if (s.xMax == s.xMin || s.yMax == s.yMin) break;
      // Both axes take the smaller scale; the axis with room to spare
      // places the drawing by the left or bottom percentage of that room.
      const double scale = std::min(std::fabs(out.xScale), std::fabs(out.yScale));
      const double xScale = std::copysign(scale, out.xScale);
      const double yScale = std::copysign(scale, out.yScale);
      const double xRoom = (p2.x - p1.x) - xScale * (s.xMax - s.xMin);
      const double yRoom = (p2.y - p1.y) - yScale * (s.yMax - s.yMin);
      out.xScale = xScale;
      out.yScale = yScale;
      out.xOffset = p1.x + xRoom * s.left / 100 - s.xMin * xScale;
      out.yOffset = p1.y + yRoom * s.bottom / 100 - s.yMin * yScale;
      break;
    }
    case ScaleMode::kPointFactor:
      // xMin, yMin: the user point at P1; xMax, yMax: plotter units per
      // user unit.
      out.xScale = s.xMax == 0 ? 1 : s.xMax;
      out.yScale = s.yMax == 0 ? 1 : s.yMax;
      out.xOffset = p1.x - s.xMin * out.xScale;
      out.yOffset = p1.y - s.yMin * out.yScale;
      break;
  }
  return out;
}

double DotMapping::largestScale() const { return std::max(std::hypot(a, d), std::hypot(b, e)); }

PlotPoint turnedSize(int rotation, double width, double height) {
  if (rotation == 90 || rotation == 270) return {height, width};
  return {width, height};
}

DotMapping plotterToDots(const RunSettings& settings, int rotation, double width, double height) {
  // The ROTATE setting turns the sheet as it turns a plot of the specified
  // set, with the sheet's far edges as the reflection lines.
  PlotterState sheet;
  sheet.windowX2 = width;
  sheet.windowY2 = height;
  updateQuadrant(settings, sheet);
  const double k = settings.dotsPerUnit;
  return mappingOf([&](PlotPoint p) {
    PlotPoint onSheet;
    switch (rotation) {
      case 90:
        onSheet = {width - p.y, p.x};
        break;
      case 180:
        onSheet = {width - p.x, height - p.y};
        break;
      case 270:
        onSheet = {p.y, height - p.x};
        break;
      default:
        onSheet = p;
        break;
    }
    const PlotPoint turned = mapPoint(sheet, onSheet.x, onSheet.y);
    return PlotPoint{turned.x * k * settings.adjustX, turned.y * k * settings.adjustY};
  });
}

}  // namespace qorda

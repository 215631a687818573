// The plot transform: plotter units to printer dots, with the rotation
// quadrant, magnification, adjustment factors and offsets, and the emitters
// that file lines and arcs as units under their first band.
//
// Rows run along the paper feed and come from plotter x; columns run along
// the print line and come from plotter y.
#ifndef QORDA_PRINT_INTERP_PLOT_TRANSFORM_H_
#define QORDA_PRINT_INTERP_PLOT_TRANSFORM_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "print/interp/plot_point.h"
#include "print/interp/plotter_state.h"
#include "print/run/band_state.h"
#include "print/run/bands.h"
#include "print/run/run_settings.h"
#include "print/store/area_store.h"
#include "print/store/unit_store.h"

namespace qorda {

// rotationQuadrant from the ROTATE setting and the plot's RO angle:
// ((|rotate| + |rotationAngle|) div 90) mod 4 + 1, negative when exactly one
// of the two is negative.
void updateQuadrant(const RunSettings& settings, PlotterState& state);

// The point turned (and mirrored) by the quadrant, with the far edges of
// the plot window as the reflection lines.
inline PlotPoint mapPoint(const PlotterState& state, double x, double y) {
  const double x2 = state.windowX2;
  const double y2 = state.windowY2;
  switch (state.rotationQuadrant) {
    case 2:
      return {y2 - y, x};
    case 3:
      return {x2 - x, y2 - y};
    case 4:
      return {y, x2 - x};
    case -1:
      return {x2 - x, y};
    case -2:
      return {y, x};
    case -3:
      return {x, y2 - y};
    case -4:
      return {y2 - y, x2 - x};
    default:
      return {x, y};
  }
}

// An angle turned (and mirrored) by the quadrant.
double mapAngle(int16_t quadrant, double angle);

// The pattern step of the attribute word: trunc(patternLength x dotsPerUnit
// x 3), held to the 7 bits of its field so that it never reaches the arc
// flag.
int32_t patternStep(const RunSettings& settings, const PlotterState& state);

// L x 64 + penIndex x 8 + lineType, one unmasked sum (a pen index of 8 and
// up carries into the step field).
uint16_t unitAttr(const RunSettings& settings, const PlotterState& state);

// For each band height h from 1 to kBandRows: floor(2^32 / h) + 1, by which
// n x it / 2^32 is n / h for every n below 2^16.
inline constexpr std::array<uint64_t, kBandRows + 1> kBandDivisors = [] {
  std::array<uint64_t, kBandRows + 1> d{};
  for (size_t h = 1; h <= kBandRows; ++h) d[h] = (uint64_t{1} << 32) / h + 1;
  return d;
}();

// The band a unit is filed under when its first row is `row`: the band
// that holds row - 9, where the 9 rows are one more than the reach of the
// largest pen from its centre.  Every line of a drawing is filed so: the
// quotient of the rows a band can have comes from a multiplication (exact
// below 2^16 rows), not a division.
inline int16_t bandOfRow(int32_t row, int16_t bandHeight) {
  int32_t b = row - kBandMargin;
  if (b < 0) b = 0;
  if (b < 0x10000 && bandHeight >= 1 && bandHeight <= static_cast<int16_t>(kBandRows)) {
    return static_cast<int16_t>(
        (static_cast<uint64_t>(b) * kBandDivisors[static_cast<size_t>(bandHeight)]) >> 32);
  }
  return static_cast<int16_t>(b / bandHeight);
}

// The records the emitters read and write.  The plotter state is read for
// the pen, pattern, window and quadrant at each call; maxUnitRow of the run
// is only ever raised.
struct UnitEmitter {
  const RunSettings& settings;
  const PlotterState& state;
  UnitStore& store;
  BandState& run;
};

// Cuts the segment (r1, c1)-(r2, c2) to rows rowLow..rowHigh and columns
// columnLow..columnHigh (Liang and Barsky); false when nothing of it lies
// inside or a coordinate is not a finite number.
bool clipToRectangle(double& r1, double& c1, double& r2, double& c2, double rowLow,
                     double columnLow, double rowHigh, double columnHigh);

// Coordinates whose dots stay within these bounds are stored as they are;
// a line that leaves the 16-bit range is cut to them first, and an arc
// whose centre or radius leaves them is dropped.
constexpr double kDotLimit = 32000;

// One line unit from (x1, y1) to (x2, y2), plotter units.  A line whose
// dots leave the 16-bit range keeps only its part within +-kDotLimit (cut
// in real arithmetic before truncation); a line wholly outside is dropped.
void emitLine(UnitEmitter& emitter, double x1, double y1, double x2, double y2);

// A point of plotter units turned by the quadrant and scaled to dots, as
// emitLine takes a line's ends.
inline DotPoint dotPoint(const UnitEmitter& emitter, double x, double y) {
  const PlotPoint p = mapPoint(emitter.state, x, y);
  const RunSettings& s = emitter.settings;
  return {p.x * s.dotsPerUnit * s.adjustX + s.offsetX, p.y * s.dotsPerUnit * s.adjustY + s.offsetY};
}

// emitLine for ends already in dots, for a drawing whose points each end
// two lines (a stroke font's glyph).
void emitDotLine(UnitEmitter& emitter, DotPoint from, DotPoint to);

// emitDotLine for a run of lines drawn with one pen and pattern (the
// strokes of a label): the attribute word is made once, and the store's
// records are looked up once and written where they lie while the store
// has room; the units, the register and the run are left as emitDotLine
// (its literal form) leaves them.  The pen and pattern of the plotter state, and whether the
// store's records lie in place, stay as they are while a batch lives.
class DotLineBatch {
 public:
  explicit DotLineBatch(UnitEmitter& emitter);
  void emit(DotPoint from, DotPoint to);

 private:
  UnitEmitter& emitter_;
  uint16_t attr_;
  uint8_t* records_;  // nullptr: every unit goes through appendUnit
  int32_t capacity_;
};

// The two units of an arc about (cx, cy), plotter units, from startAngle to
// endAngle (radians from plotter x toward plotter y): the angle unit, then
// the header unit, both in one band.  Nothing is stored when the store has
// no room for both, when the centre or radius in dots leaves +-kDotLimit,
// or when an angle value leaves the 32-bit range.
void emitArc(UnitEmitter& emitter, double cx, double cy, double radius, double startAngle,
             double endAngle);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_PLOT_TRANSFORM_H_

// The plot transform: plotter units to printer dots, with the rotation
// quadrant, magnification, adjustment factors and offsets, and the emitters
// that file lines and arcs as units under their first band.
//
// Rows run along the paper feed and come from plotter x; columns run along
// the print line and come from plotter y.
#ifndef QORDA_PRINT_INTERP_PLOT_TRANSFORM_H_
#define QORDA_PRINT_INTERP_PLOT_TRANSFORM_H_

#include <cstdint>

#include "print/interp/plot_point.h"
#include "print/interp/plotter_state.h"
#include "print/run/band_state.h"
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
PlotPoint mapPoint(const PlotterState& state, double x, double y);

// An angle turned (and mirrored) by the quadrant.
double mapAngle(int16_t quadrant, double angle);

// The pattern step of the attribute word: trunc(patternLength x dotsPerUnit
// x 3), held to the 7 bits of its field so that it never reaches the arc
// flag.
int32_t patternStep(const RunSettings& settings, const PlotterState& state);

// L x 64 + penIndex x 8 + lineType, one unmasked sum (a pen index of 8 and
// up carries into the step field).
uint16_t unitAttr(const RunSettings& settings, const PlotterState& state);

// The band a unit is filed under when its first row is `row`: the band
// that holds row - 9, where the 9 rows are one more than the reach of the
// largest pen from its centre.
int16_t bandOfRow(int32_t row, int16_t bandHeight);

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
DotPoint dotPoint(const UnitEmitter& emitter, double x, double y);

// emitLine for ends already in dots, for a drawing whose points each end
// two lines (a stroke font's glyph).
void emitDotLine(UnitEmitter& emitter, DotPoint from, DotPoint to);

// The two units of an arc about (cx, cy), plotter units, from startAngle to
// endAngle (radians from plotter x toward plotter y): the angle unit, then
// the header unit, both in one band.  Nothing is stored when the store has
// no room for both, when the centre or radius in dots leaves +-kDotLimit,
// or when an angle value leaves the 32-bit range.
void emitArc(UnitEmitter& emitter, double cx, double cy, double radius, double startAngle,
             double endAngle);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_PLOT_TRANSFORM_H_

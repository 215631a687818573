// Pen dots and straight lines: the stepping that all drawing goes through.
//
// The attribute word of an element, as the drawing reads it: bits 0-2 the
// line pattern (LinePatternTable), 3-5 the pen (PenWidthTable), 6-12 the
// pattern period - 1 (each pattern bit lasts 1 to 128 steps), 15 the arc
// flag.
#ifndef QORDA_PRINT_RASTER_LINES_H_
#define QORDA_PRINT_RASTER_LINES_H_

#include <cstdint>

#include "print/raster/raster.h"
#include "print/run/bands.h"

namespace qorda {

struct LineAttributes {
  int pattern;  // 0 to 7
  int pen;      // 0 to 7
  int period;   // 1 to 128
};
LineAttributes decodeAttributes(uint16_t attributes);

// Advances the pattern phase by one step and, when the pattern bit now
// governing is set, stamps the pen's shape centred at (row, column).
void PlotPenDot(Raster& r, int16_t row, int16_t column, int pattern, int pen, int period);

// Draws the line between the two points, both ends included.  With clip, a
// line wholly more than 9 rows outside the band draws nothing, and a line
// along the feed (one column) is cut to the band's reach with its pattern
// bit moved on to match.  Stored lines are clipped; arc chords are not.
void DrawLine(Raster& r, int16_t row0, int16_t column0, int16_t row1, int16_t column1,
              uint16_t attributes, bool clip);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_LINES_H_

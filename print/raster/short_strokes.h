// Short solid strokes (a label's glyph strokes, short lines of a dense
// drawing) set a band row at a time from their centres, without the
// setup of the stretch stamping.
#ifndef QORDA_PRINT_RASTER_SHORT_STROKES_H_
#define QORDA_PRINT_RASTER_SHORT_STROKES_H_

#include <cstdint>

#include "print/raster/lines.h"
#include "print/raster/raster.h"

namespace qorda {

// The most centre rows and columns a short stroke spans.
constexpr int32_t kShortStrokeRows = 48;
constexpr int32_t kShortStrokeColumns = 96;

// Draws the line from (rowA, column0) to (rowB, column1) as the fast path
// does when it is a short stroke: a solid pattern, a pen whose rows join,
// fewer than kShortStrokeRows rows and kShortStrokeColumns columns between
// its ends.  The centres are gathered into one run per row, and each band
// row the pen reaches is set once, as the run of columns the stamps of the
// centre rows around it cover; the stamps of a stroke of fewer than 16
// rows and columns are made once a shape, direction and size and kept for
// the run (64 bytes each, at most 64 KB a shape drawn with).  Returns false, having drawn nothing,
// for any other line; the pattern phase is left to the caller.
bool drawShortStroke(Raster& r, int32_t rowA, int32_t column0, int32_t rowB, int32_t column1,
                     const LineAttributes& a);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_SHORT_STROKES_H_

// Fills the stored areas that reach one band, from their edges, and turns
// wide strokes into areas.
//
// The dots of an area: dot (r, c) is the point at row r, column c, and it
// is set when that point lies inside the area by its fill rule.  A point on
// the boundary counts as inside when the area goes on towards higher rows
// and columns from it: an edge counts for the rows r with its lower row <=
// r < its upper row, and a row's run between two crossings x0 and x1 holds
// the columns c with x0 <= c < x1.  So a rectangle from (0, 0) to (2, 3)
// sets the 2 x 3 dots (0..1, 0..2), and areas that share an edge share no
// dot.
#ifndef QORDA_PRINT_RASTER_AREA_FILL_H_
#define QORDA_PRINT_RASTER_AREA_FILL_H_

#include <vector>

#include "print/raster/band_buffer.h"
#include "print/store/area_store.h"

namespace qorda {

// Sets the dots of every area inside rows firstRow..lastRow and columns
// columnLow..columnHigh of the band buffer (row firstRow is the buffer's
// row 0).  Areas that lie wholly before the band are retired.  Hatching
// and shading are anchored to the page, so bands of any height join.
void FillAreasInBand(AreaStore& areas, BandBuffer& band, int firstRow, int lastRow, int columnLow,
                     int columnHigh);

// Whether the shading of `percent` sets the dot at (row, column): an 8 x 8
// ordered dither, 64 levels, anchored at the page's dot (0, 0).
bool shadeDot(double percent, int row, int column);

// The same dots, with nothing retired: for bands drawn side by side, which
// only read the store.
void FillAreasInBandKeeping(const AreaStore& areas, BandBuffer& band, int firstRow, int lastRow,
                            int columnLow, int columnHigh);

enum class LineCap { kButt, kSquare, kTriangular, kRound };
enum class LineJoin { kMitre, kMitreBevel, kTriangular, kRound, kBevel, kNone };

// The outline of a polyline drawn `widthDots` wide, as rings to be filled
// with the non-zero rule: one ring per segment, cap and join, all turning
// the same way.  A width below one dot is drawn one dot wide, which with
// the dot rule above sets at least one dot in every row and every column
// the line crosses (exactly one across a line along a row or column).  A
// polyline of one point, or of points all equal, is a dot of the width
// (round with a round cap, else square).  The mitre limit is the longest
// mitre as a multiple of the width, at least 1: beyond it a mitre join is
// cut off at that length and a mitre-bevel join is bevelled.
std::vector<DotRing> strokeOutline(const std::vector<DotPoint>& polyline, bool closed,
                                   double widthDots, LineCap cap, LineJoin join, double mitreLimit);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_AREA_FILL_H_

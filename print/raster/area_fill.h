// Fills the stored areas that reach one band, from their edges, and turns
// wide strokes into areas.
#ifndef QORDA_PRINT_RASTER_AREA_FILL_H_
#define QORDA_PRINT_RASTER_AREA_FILL_H_

#include <vector>

#include "print/raster/band_buffer.h"
#include "print/store/area_store.h"

namespace qorda {

// Sets the dots of every area inside rows firstRow..lastRow and columns
// columnLow..columnHigh of the band buffer (row firstRow is the buffer's
// row 0).  Areas that lie wholly before the band are retired.
void FillAreasInBand(AreaStore& areas, BandBuffer& band, int firstRow, int lastRow, int columnLow,
                     int columnHigh);

enum class LineCap { kButt, kSquare, kTriangular, kRound };
enum class LineJoin { kMitre, kMitreBevel, kTriangular, kRound, kBevel, kNone };

// The outline of a polyline drawn `widthDots` wide, as rings to be filled
// with the non-zero rule.
std::vector<DotRing> strokeOutline(const std::vector<DotPoint>& polyline, bool closed,
                                   double widthDots, LineCap cap, LineJoin join,
                                   double mitreLimit);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_AREA_FILL_H_

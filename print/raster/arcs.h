// Drawing a stored arc or circle into the band: the circle of the radius is
// walked as a chain of dot positions (the arc table), the two angles become
// positions, and the pen is stamped at every position between them.  When
// the plot is stretched by adjustX / adjustY the chain is drawn instead as
// straight chords, stretched, so that a circle becomes an ellipse.
#ifndef QORDA_PRINT_RASTER_ARCS_H_
#define QORDA_PRINT_RASTER_ARCS_H_

#include <cstdint>

#include "print/raster/raster.h"

namespace qorda {

// The arc about (cr, cc) of radius R (below 1 drawn as 1) from theta1 to
// theta2, in the direction from the first toward the second.  Angles are in
// radians from growing rows toward growing columns.  Nothing is drawn, and
// the table is not touched, when the arc's rows cannot reach the band.  The
// literal path walks the table r.arcs; the fast path takes the circle's
// dots from closed forms and needs no table.
void DrawArc(Raster& r, int32_t cr, int32_t cc, int32_t R, double theta1, double theta2,
             uint16_t attr);

// Whether the fast drawing of an arc in dot mode about (cr, cc) of radius R
// (1 or more) steps every position of it in the band, as the literal
// drawing does.  The literal stamping wraps a centre beyond 16 bits, so
// those of a circle that reaches beyond them may land far from the rest;
// only where such a centre may stamp the band, or the band's own reach
// lies beyond 16 bits, is the arc stepped whole.
bool arcStampedWhole(const BandState& band, const RunSettings& settings, int32_t cr, int32_t cc,
                     int32_t R);

// The rows from the centre that an arc of radius R can reach once rows are
// stretched by adjustX.
int32_t arcRowReach(const RunSettings& settings, int32_t R);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_ARCS_H_

/*
 * Zeroes a whole band bitmap, so that no dot is left.
 */
#include "print/raster/band_buffer.h"

namespace qorda {

void ClearBand(BandBuffer& band) { band.bytes.fill(0); }

}  // namespace qorda

// Setting one dot of the band, clipped to the band window: the rows
// FirstRow to LastRow and the columns ColumnLow to ColumnHigh below maxDot.
#ifndef QORDA_PRINT_RASTER_BAND_WINDOW_H_
#define QORDA_PRINT_RASTER_BAND_WINDOW_H_

#include <cstdint>

#include "print/raster/raster.h"

namespace qorda {

// Sets the dot at (row, column), or drops it when it lies outside the band
// window.  Negative columns never reach the buffer: ColumnLow is never
// below 0.
void PlotDot(Raster& r, int32_t row, int32_t column);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_BAND_WINDOW_H_

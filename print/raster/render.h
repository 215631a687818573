// The band rendering pass: for the current band, walks every band list up
// to it, draws each stored element that can reach the band and takes out
// of its list each element that lies wholly before it.  Elements never move
// between lists; each stays under the band it was filed in until finished.
#ifndef QORDA_PRINT_RASTER_RENDER_H_
#define QORDA_PRINT_RASTER_RENDER_H_

#include <cstdint>
#include <vector>

#include "print/raster/raster.h"

namespace qorda {

// Draws band currentBand into the band buffer, which the band loop has
// cleared, with FirstRow and LastRow set.  Counts pendingUnits down for each
// element taken out.  Returns early when the stop key is pressed between
// two lists.
void RenderBand(Raster& r);

// Where one walk of a band list stands: list k, its current element, the
// unit that follows the element, and the unit before it (-1 while the
// element is the list's first).
struct BandWalk {
  int k = 0;
  int32_t current = -1;
  int32_t following = -1;
  int32_t previous = -1;
};

// Inner steps of the walk, with the element's first unit in currentUnit.
void DrawLineUnit(Raster& r, BandWalk& walk);
void DrawArcUnit(Raster& r, BandWalk& walk);
void UnlinkUnit(Raster& r, BandWalk& walk);

// One element as the band walk hands it to the drawing: a line's unit, or
// an arc's head with the four words of its angle unit.
struct DrawItem {
  uint16_t attr;
  int16_t row1, row2, col1, col2;
  int16_t angles[4];  // the angle unit's row1, col1, row2, col2
};

// RenderBand split in two, so that the drawing can run apart from the
// store.  WalkBand walks the lists for band `band` (first row `firstRow`)
// as RenderBand does, without drawing and without the stop key: it appends
// every element the band draws to `items`, in walk order, and takes out of
// its list each element that lies wholly before the band, counting
// `pendingUnits` down.  The walks must be made band after band.
void WalkBand(UnitStore& store, const RunSettings& settings, int band, int32_t firstRow,
              int32_t& pendingUnits, std::vector<DrawItem>& items);

// Draws the walked items of band r.run.currentBand into the band buffer, each
// with a fresh pattern: the same dots RenderBand sets.  Touches neither the
// store nor the keyboard.
void DrawItems(Raster& r, const std::vector<DrawItem>& items);

// The angle stored in an arc's angle unit: a signed 32-bit value of radians
// x 10000000, split into a low and a high word.
double storedAngle(int16_t lowWord, int16_t highWord);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_RENDER_H_

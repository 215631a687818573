// The records the drawing of a band works on, gathered by reference for the
// rasteriser, and the pattern phase that all drawing shares.
#ifndef QORDA_PRINT_RASTER_RASTER_H_
#define QORDA_PRINT_RASTER_RASTER_H_

#include <cstdint>

#include "common/keys.h"
#include "print/raster/arc_table.h"
#include "print/raster/band_buffer.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"
#include "print/store/unit_store.h"

namespace qorda {

// Where a line pattern stands: PatternBit (0 to 31) is the pattern bit that
// governs the current step, PatternStep (0 to period - 1) the steps taken
// within it.  The rendering pass resets both before each element; drawing
// only advances them, so an arc drawn as several chords keeps one pattern.
struct PatternPhase {
  uint16_t PatternBit = 0;
  uint16_t PatternStep = 0;
};

// Which drawing code renders: the fast one, which stamps only what can
// reach the band, or the literal stepping it is checked against.  Both set
// the same dots and leave the same pattern phase.
enum class DrawingPath { kFast, kLiteral };

// The band window is FirstRow, LastRow, ColumnLow and ColumnHigh of the run
// state with maxDot of the settings; the band loop sets the rows per band,
// the per-file run the columns.
struct Raster {
  const RunSettings& settings;
  BandState& run;
  UnitStore& store;
  BandBuffer& band;
  ArcTable& arcs;
  Keyboard& keyboard;
  PatternPhase phase{};
  DrawingPath path = DrawingPath::kFast;
};

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_RASTER_H_

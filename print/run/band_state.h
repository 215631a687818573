// Where the print run of one file stands in its page: the band being drawn
// and its rows, the columns drawing may set, the rows the drawing reaches
// and the units not yet retired.  The driver owns it; the emitters raise
// maxUnitRow, the rendering pass counts pendingUnits down, the outputs read
// the rest.
#ifndef QORDA_PRINT_RUN_BAND_STATE_H_
#define QORDA_PRINT_RUN_BAND_STATE_H_

#include <cstdint>

namespace qorda {

struct BandState {
  int16_t currentBand = 0;
  int16_t FirstRow = 0;  // first and last row of currentBand
  int16_t LastRow = 95;
  int16_t ColumnHigh = 0;  // columns drawing may set for this file
  int16_t ColumnLow = 0;
  uint16_t maxUnitRow = 0;   // largest non-negative row any stored unit reaches
  int32_t pendingUnits = 0;  // units the rendering pass has not retired
};

// Makes `band` the current band: its rows are band x bandHeight to the
// next band's first row - 1.
inline void enterBand(BandState& state, int band, int bandHeight) {
  state.currentBand = static_cast<int16_t>(band);
  state.FirstRow = static_cast<int16_t>(band * bandHeight);
  state.LastRow = static_cast<int16_t>(state.FirstRow + bandHeight - 1);
}

}  // namespace qorda

#endif  // QORDA_PRINT_RUN_BAND_STATE_H_

// The page as bands: how many band lists there are, how many rows a band
// holds, how far a pen reaches beyond the rows of its element, and which
// rows of a band the printer is sent.  Every layer that works band by band
// reads these from here.
#ifndef QORDA_PRINT_RUN_BANDS_H_
#define QORDA_PRINT_RUN_BANDS_H_

#include <cstddef>
#include <cstdint>

namespace qorda {

constexpr int kBandCount = 221;   // band lists 0 to 220
constexpr size_t kBandRows = 96;  // rows of the band buffer
constexpr int kPenReach = 8;      // rows from the centre the largest pen can set
constexpr int kBandMargin = 9;    // rows beyond a band an element may still touch
static_assert(kBandMargin == kPenReach + 1, "the margin is one row more than the pen's reach");

// Rows per band for a printer of `pins` rows per pass: as many whole passes
// as the band buffer holds.  `pins` is 1 to kBandRows (a definition in force
// is held there); the screen has bands of kBandRows.
constexpr int16_t bandHeightFor(int pins) {
  return static_cast<int16_t>((static_cast<int>(kBandRows) / pins) * pins);
}

// A printer is sent the passes of a band that begin before this row: the
// drawing's last row plus 4, so a page ends a few rows below its drawing.
constexpr int32_t lastSentRowEnd(uint16_t maxUnitRow) { return int32_t{maxUnitRow} + 4; }

// The rows of band `band` a printer of `pins` rows per pass is sent: whole
// passes from row 0 while a pass begins before lastSentRowEnd, at most the
// band's height.  With `pins` 0 (the screen, which has no passes) every row
// of the band.
int rowsSentOfBand(int band, int bandHeight, int pins, uint16_t maxUnitRow);

// The rows of bands 0 to `lastBand` sent together (0 when lastBand < 0).
int64_t rowsSentOfPage(int lastBand, int bandHeight, int pins, uint16_t maxUnitRow);

}  // namespace qorda

#endif  // QORDA_PRINT_RUN_BANDS_H_

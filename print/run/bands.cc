/*
 * Counts the rows a printer is sent, pass by pass within a band and then summed over a page's
 * bands.
 */
#include "print/run/bands.h"

namespace qorda {

int rowsSentOfBand(int band, int bandHeight, int pins, uint16_t maxUnitRow) {
  if (pins <= 0) return bandHeight;
  const int64_t end = lastSentRowEnd(maxUnitRow);
  int r0 = 0;
  while (r0 < bandHeight) {
    if (int64_t{band} * bandHeight + r0 >= end) break;
    r0 += pins;
  }
  // With height 96 and 36 pins the steps reach 108, cut to 96.
  return r0 < bandHeight ? r0 : bandHeight;
}

int64_t rowsSentOfPage(int lastBand, int bandHeight, int pins, uint16_t maxUnitRow) {
  int64_t rows = 0;
  for (int band = 0; band <= lastBand; ++band) {
    rows += rowsSentOfBand(band, bandHeight, pins, maxUnitRow);
  }
  return rows;
}

}  // namespace qorda

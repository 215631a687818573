// The state of a print run that the driver keeps and the other stages read
// or raise: the current band and its rows, the column limits of the file,
// and the rows the drawing reaches.
#ifndef QORDA_PRINT_DRIVER_RUN_STATE_H_
#define QORDA_PRINT_DRIVER_RUN_STATE_H_

#include <cstdint>
#include <string>

namespace qorda {

constexpr int kBandCount = 221;  // band lists 0 to 220

struct RunState {
  int16_t outputCounter = 0;  // number in output file names; never reset
  int16_t imageCounter = 0;   // the same for page images
  std::string fileName;       // input file being run, as the list gives it
  std::string pathPrefix;     // directory of the file specification
  int32_t startSeconds = 0;
  int16_t currentBand = 0;
  int16_t FirstRow = 0;  // first and last row of currentBand
  int16_t LastRow = 95;
  int16_t ColumnHigh = 0;  // columns drawing may set for this file
  int16_t ColumnLow = 0;
  uint16_t maxUnitRow = 0;   // largest non-negative row any stored unit reaches
  int32_t pendingUnits = 0;  // units the rendering pass has not retired
};

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_RUN_STATE_H_

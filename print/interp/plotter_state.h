// The interpreter's HP-GL state.  Reset at the start of every file; the
// plot window it leaves sizes the page.
#ifndef QORDA_PRINT_INTERP_PLOTTER_STATE_H_
#define QORDA_PRINT_INTERP_PLOTTER_STATE_H_

#include <cstdint>

namespace qorda {

struct PlotterState {
  double penX = 0, penY = 0;
  bool penDown = false;
  bool absoluteMode = true;
  uint16_t penIndex = 1;      // selected pen number - 1 (0 to 15)
  uint8_t lineType = 0;       // 0 to 15
  uint8_t patternLength = 1;  // 0 to 127
  double charWidth = 1.0, charHeight = 1.0;
  double dirCos = 1.0, dirSin = 0.0;
  // The plot window in plotter units; all zero until a file sets it, which
  // gives a file that cannot be opened first one empty band.
  double windowX1 = 0, windowY1 = 0, windowX2 = 0, windowY2 = 0;
  int16_t rotationAngle = 0;  // RO, degrees
  // |q| - 1 quarter turns, a negative value adds a mirror.
  int16_t rotationQuadrant = 1;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_PLOTTER_STATE_H_

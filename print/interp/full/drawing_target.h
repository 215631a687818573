// What the label and symbol commands of the full language draw with.  The
// full interpreter implements it; the label commands own none of it.
#ifndef QORDA_PRINT_INTERP_FULL_DRAWING_TARGET_H_
#define QORDA_PRINT_INTERP_FULL_DRAWING_TARGET_H_

#include <vector>

#include "print/interp/plot_point.h"

namespace qorda {

// Points are in plotter units, in the frame in which PA without SC moves
// the pen (RO and the page transform are applied after it).

class DrawingTarget {
 public:
  virtual ~DrawingTarget() = default;
  virtual PlotPoint penPosition() const = 0;
  // Moves the pen up to `to`: nothing is drawn.
  virtual void movePen(PlotPoint to) = 0;
  // A solid polyline with the selected pen (its width, not its line type).
  virtual void drawStroke(const std::vector<PlotPoint>& points) = 0;
  // The scaling points P1 and P2.
  virtual PlotPoint scalingPoint1() const = 0;
  virtual PlotPoint scalingPoint2() const = 0;
  // Plotter units per millimetre (the UNIT setting; 40 on a plotter).
  virtual double plotterUnitsPerMm() const = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_DRAWING_TARGET_H_

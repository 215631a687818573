// The polygon and fill commands of the full language (PM, FP, EP, RA, RR,
// EA, ER, WG, EW, FT, PT, AC): the polygon buffer, the fill type, and the
// areas and edges they draw through a FillTarget.
#ifndef QORDA_PRINT_INTERP_FULL_FILL_COMMANDS_H_
#define QORDA_PRINT_INTERP_FULL_FILL_COMMANDS_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "print/interp/full/drawing_target.h"
#include "print/interp/scanner.h"
#include "print/store/area_store.h"

namespace qorda {

// What the fill commands need of the full interpreter beyond a
// DrawingTarget; the interpreter implements it.
class FillTarget : public DrawingTarget {
 public:
  // The page transform in force: plotter units to dots.
  virtual DotPoint toDots(PlotPoint p) const = 0;
  // The soft-clip window (IW, else the page) in dots.
  virtual void clipWindowDots(double& rowLow, double& columnLow, double& rowHigh,
                              double& columnHigh) const = 0;
  // Files an area, already clipped to the window, in the area store.
  virtual void addArea(const std::vector<DotRing>& rings, FillRule rule,
                       const FillStyle& style) = 0;
  // Draws a closed edge (EA, ER, EP, EW) with the selected pen, its width
  // and its line type.
  virtual void drawEdge(const std::vector<PlotPoint>& ring) = 0;
  // The P1-P2 diagonal in plotter units (for PT and FT spacings in
  // relative units).
  virtual double scalingDiagonal() const = 0;
  // The parameters' current units (user units while SC scales, else
  // plotter units) in plotter units: a point (RA, EA, AC), and a length
  // measured along x (radii, hatching spacings).
  virtual PlotPoint toPlotterUnits(PlotPoint current) const = 0;
  virtual double lengthToPlotterUnits(double current) const = 0;
  // Draws an open stretch of an edge (EP, where the polygon's pen was up
  // on the way) as drawEdge does.
  virtual void drawEdgeLine(const std::vector<PlotPoint>& polyline) = 0;
  // The selected pen (SP); with pen 0 nothing is filled.
  virtual int selectedPen() const = 0;
  // Whether the pen is down (PD): a subpolygon closed with the pen up
  // keeps its closing edge out of EP.
  virtual bool penIsDown() const = 0;
};

class FillCommands {
 public:
  FillCommands(ParamScanner& scanner, FillTarget& target);
  ~FillCommands();
  // The fill state of IN and DF.
  void reset();
  // Runs one of the commands above, reading its parameters; false when the
  // mnemonic is not one of them.  The pen does not move.
  bool execute(uint8_t first, uint8_t second);
  // Polygon mode (PM 0 until PM 2): the interpreter hands every point of
  // its path here, pen up or down, instead of drawing; arcs and circles as
  // the points it flattens them to.  PM 0 takes the pen's position as the
  // first point.
  bool polygonModeActive() const;
  void polygonPoint(PlotPoint p, bool penDown);
  // Closes the current subpolygon (PM 1, and around a circle), its closing
  // edge drawn by EP only if the pen is down now.  The next
  // point starts the next one: a pen-up point there, a pen-down point from
  // the pen's position.  A circle therefore comes as closeSubpolygon, its
  // first point pen up, the others with the pen as it is, closeSubpolygon.
  void closeSubpolygon();

 private:
  struct State;
  std::unique_ptr<State> state_;
  ParamScanner& scanner_;
  FillTarget& target_;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_FILL_COMMANDS_H_

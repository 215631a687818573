// The command table of the full language (HP-GL and HP-GL/2 as the
// language defines them), chosen by the driver with FULL=1: its state, the
// frames from user units to dots, paths with their line types and pen
// widths, curves, and the page ends.  It shares the scanner and the unit
// store with the specified command set and draws into a DotSink.
#ifndef QORDA_PRINT_INTERP_FULL_FULL_COMMANDS_H_
#define QORDA_PRINT_INTERP_FULL_FULL_COMMANDS_H_

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "print/interp/command_loop.h"
#include "print/interp/full/dot_sink.h"
#include "print/interp/full/drawing_target.h"
#include "print/interp/full/fill_commands.h"
#include "print/interp/full/label_commands.h"
#include "print/interp/full/line_pattern.h"
#include "print/interp/full/page_frame.h"
#include "print/interp/scanner.h"
#include "print/raster/area_fill.h"
#include "print/run/run_settings.h"
#include "print/store/area_store.h"

namespace qorda {

constexpr int kPenCount = 8;  // pens above 8 wrap, as on an 8-pen plotter
constexpr double kDefaultPenWidthMm = 0.35;

// The state the commands act on.  IN and DF reset it as the language says;
// the start of a file is IN with the sheet's default size.
struct FullState {
  // The pen, in plotter units.
  PlotPoint pen;
  bool penDown = false;
  bool absolute = true;
  int selectedPen = 1;  // 0: none (SP0), else 1 to 8

  // The sheet (PS) and the frame on it.
  double sheetWidth = 0, sheetHeight = 0;  // plotter units
  // Set by PS with a size: the sheet's hard-clip area is known, and IW
  // (a bare IW: the whole area) then clips to it.  Without either the page
  // is the drawing's extent, and a drawing around the origin prints whole.
  bool sheetClips = false;
  int rotation = 0;               // RO: 0, 90, 180 or 270
  PlotPoint p1, p2;               // scaling points, plotter units
  bool scalingPointsSet = false;  // by IP or IR (else they follow the sheet)
  Scaling scaling;

  // IW, in unplaced dots.
  bool windowSet = false;
  bool windowGiven = false;  // an IW, bare or not, since IN or DF
  double windowRowLow = 0, windowColumnLow = 0, windowRowHigh = 0, windowColumnHigh = 0;

  // Pen widths: millimetres, or per cent of the P1-P2 diagonal after WU 1.
  std::array<double, kPenCount> penWidth{};
  bool relativeWidths = false;
  bool widthsSet = false;  // a PW has been read: lines take their true width
  LineCap cap = LineCap::kButt;
  LineJoin join = LineJoin::kMitre;
  double mitreLimit = 5;

  // LT: none (solid), or type -8 to 8 with its pattern length.
  bool lineTypeSet = false;
  int lineType = 0;
  double patternLength = 4;  // per cent of the diagonal, or millimetres
  bool patternInMm = false;
  // What LT 99 goes back to.
  bool previousSet = false;
  int previousType = 0;
  std::array<LinePattern, kPenCount> userPatterns;  // UL; empty: the default
};

class FullCommands : public CommandTable, public FillTarget {
 public:
  FullCommands(const RunSettings& settings, ParamScanner& scanner, DotSink& sink,
               Sheet sheet = kDefaultSheet);
  ~FullCommands() override;

  // The sink the drawing goes to (the first reading measures, the second
  // files).
  void setSink(DotSink& sink) { sink_ = &sink; }

  // IN with the sheet's size; the scanner reads the full syntax.
  void startOfFile() override;
  bool execute(uint8_t first, uint8_t second) override;

  // True once after a command that ended a page on which something was
  // drawn (PG, FR, AF, AH).
  bool takePageEnd();
  // Ends the path in hand (at the end of the file).
  void finish() { flushPath(); }
  // IN, as the printer's reset gives it.
  void reset() { initialize(); }

  const FullState& state() const { return state_; }

  // DrawingTarget.
  PlotPoint penPosition() const override { return state_.pen; }
  void movePen(PlotPoint to) override;
  void drawStroke(const std::vector<PlotPoint>& points) override;
  PlotPoint scalingPoint1() const override { return state_.p1; }
  PlotPoint scalingPoint2() const override { return state_.p2; }
  double plotterUnitsPerMm() const override { return settings_.unitsPerMm; }

  // FillTarget: plotter units to unplaced dots, the window, areas and
  // edges.
  DotPoint toDots(PlotPoint p) const override { return plotterDots_.apply(p); }
  void clipWindowDots(double& rowLow, double& columnLow, double& rowHigh,
                      double& columnHigh) const override;
  void addArea(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) override;
  void drawEdge(const std::vector<PlotPoint>& ring) override;
  double scalingDiagonal() const override { return diagonal(); }
  PlotPoint toPlotterUnits(PlotPoint current) const override { return toPlotter(current); }
  double lengthToPlotterUnits(double current) const override {
    return current * std::fabs(userScaling_.xScale);
  }
  void drawEdgeLine(const std::vector<PlotPoint>& polyline) override;
  int selectedPen() const override { return state_.selectedPen; }
  bool penIsDown() const override { return state_.penDown; }

  // User units (SC) to plotter units.
  PlotPoint toPlotter(PlotPoint user) const { return userScaling_.apply(user); }

 private:
  // Commands.
  void initialize();
  void defaults();
  void moves(bool setsMode, bool absolute);
  void penMoves(bool down);
  void moveOrDraw(PlotPoint plotter);
  // A point of a curve: into the polygon, onto the path, or a move.
  void curvePoint(PlotPoint plotter);
  void scalingPoints(bool relative);
  void scale();
  void inputWindow();
  void rotate();
  void plotSize();
  void selectPen();
  void penWidth();
  void widthUnit();
  void lineAttributes();
  void lineType();
  void userLineType();
  void pageEnd();
  void circle();
  void arc(bool absolute);
  void threePointArc(bool absolute);
  void bezier(bool absolute);
  void comment();
  void encodedPolyline();

  // Frames and patterns.
  void updateFrame();
  void defaultScalingPoints();
  void updateDasher();
  LinePattern patternOfType(int type) const;
  double diagonal() const;

  // Paths.
  void lineTo(PlotPoint plotter);
  void flushPath();
  // Draws a path in plotter units with the pen: dashed with the line type
  // when `dashed`, its pieces at the pen's width.
  void drawPath(const std::vector<PlotPoint>& path, bool closed, bool dashed);
  void drawPiece(const std::vector<PlotPoint>& piece, bool closed);
  void drawDots(const std::vector<DotPoint>& dots, bool closed);
  double penWidthDots() const;
  int penIndex() const { return (state_.selectedPen - 1) & 7; }

  // Curve points in user units, from the pen's user position.
  void arcPoints(PlotPoint centre, double radius, double start, double sweep,
                 std::vector<PlotPoint>& out) const;
  double userDotScale() const;

  bool number(double& v);
  PlotPoint userPen() const { return userScaling_.invert(state_.pen); }

  const RunSettings& settings_;
  ParamScanner& scanner_;
  DotSink* sink_;
  Sheet sheet_;
  FullState state_;
  AxisScaling userScaling_;
  DotMapping plotterDots_;
  Dasher dasher_;
  std::vector<PlotPoint> path_;  // the pen-down path in hand, plotter units
  std::unique_ptr<FillCommands> fills_;
  std::unique_ptr<LabelCommands> labels_;
  bool drawnOnPage_ = false;
  bool pageEnded_ = false;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_FULL_COMMANDS_H_

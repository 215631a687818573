// The line types of the full language: HP-GL/2's eight default patterns,
// the patterns of UL and of the LINEi setting, and the dashing of a path
// that keeps the pattern going across the vertices of a polyline.
#ifndef QORDA_PRINT_INTERP_FULL_LINE_PATTERN_H_
#define QORDA_PRINT_INTERP_FULL_LINE_PATTERN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "print/interp/plot_point.h"

namespace qorda {

// One stretch of a pattern: drawn or left out, as a share of the whole
// pattern's length.  A drawn stretch of length 0 is a dot.
struct Dash {
  bool drawn = true;
  double share = 0;
  bool operator==(const Dash&) const = default;
};
using LinePattern = std::vector<Dash>;

// Pattern `type` 1 to 8 as HP-GL/2 defines it (UL's defaults).
LinePattern defaultLinePattern(int type);

// UL's gaps: percentages, drawn and left out in turn from a drawn one;
// they are taken relative to their sum.  Empty when they sum to 0.
LinePattern patternOfGaps(const std::vector<double>& gaps);

// A LINEi value: bit 0 first, each bit a 32nd of the pattern.
LinePattern patternOfBits(uint32_t bits);

// Cuts paths into the pieces a pattern draws.  A fixed pattern runs on
// along the path and from one path to the next until restart(); an
// adaptive one is stretched so that each segment holds whole patterns,
// from the middle of the first stretch to the middle of the next one's.
class Dasher {
 public:
  void setPattern(LinePattern pattern, double length, bool adaptive);
  // Back to the start of the pattern.
  void restart();
  // The shortest pattern the device can show, in plotter units (a dot): a
  // segment whose pattern is shorter is drawn solid, as its dashes would
  // fill it anyway, without cutting it into pieces finer than the dots.
  void setFinestPeriod(double units) { finest_ = units; }
  // Appends the drawn pieces of `path` (plotter units): each a polyline,
  // a single point for a dot.
  void dash(const std::vector<PlotPoint>& path, std::vector<std::vector<PlotPoint>>& pieces);

 private:
  void dashSegment(PlotPoint from, PlotPoint to, double scale,
                   std::vector<std::vector<PlotPoint>>& pieces);

  LinePattern pattern_;
  double length_ = 1;
  bool adaptive_ = false;
  size_t index_ = 0;   // the stretch the path has reached
  double done_ = 0;    // plotter units of it behind
  bool open_ = false;  // a drawn piece is in progress (its last piece)
  double finest_ = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_LINE_PATTERN_H_

// Points and strokes as text, so that expected drawings read as they were
// worked out.
#ifndef QORDA_TESTING_POINT_TEXT_H_
#define QORDA_TESTING_POINT_TEXT_H_

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "print/interp/plot_point.h"

namespace qorda::testing {

// A number to three decimals without trailing zeros ("-0" reads "0").
inline std::string number(double v) {
  char out[32];
  double r = std::round(v * 1000) / 1000;
  std::snprintf(out, sizeof out, "%.3f", r == 0 ? 0.0 : r);
  std::string s = out;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// A point as "(x,y)".
inline std::string text(PlotPoint p) { return "(" + number(p.x) + "," + number(p.y) + ")"; }

// Points in order, separated by blanks.
inline std::string text(const std::vector<PlotPoint>& points) {
  std::string out;
  for (PlotPoint p : points) out += (out.empty() ? "" : " ") + text(p);
  return out;
}

}  // namespace qorda::testing

#endif  // QORDA_TESTING_POINT_TEXT_H_

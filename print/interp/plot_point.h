// A point in plotter units, shared by the interpreters and their parts.
#ifndef QORDA_PRINT_INTERP_PLOT_POINT_H_
#define QORDA_PRINT_INTERP_PLOT_POINT_H_

namespace qorda {

struct PlotPoint {
  double x = 0;
  double y = 0;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_PLOT_POINT_H_

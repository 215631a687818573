// A copy of a plot file for a peer renderer whose default scaling points
// differ from qorda's: hp2xx puts P1 and P2 at the corners of an A0 sheet,
// qorda at those of its own sheet, so that a file that scales with SC alone,
// sizes labels with SR or dashes with LT's default length would print at
// another size.  The copy sets P1 and P2 with an IP at its start and after
// every IN; everything else is as it was.
#ifndef QORDA_TOOLS_SCALING_POINTS_H_
#define QORDA_TOOLS_SCALING_POINTS_H_

#include <string>

namespace qorda::tools {

// `hpgl` with "IP<ip>;" at its start and after every IN command.  Label
// text (LB, BL, WD up to their terminators, with DT's), PE's encoded points,
// SM's symbol and CO's quoted comment are copied without looking for IN in
// them.
std::string withScalingPoints(const std::string& hpgl, const std::string& ip);

}  // namespace qorda::tools

#endif  // QORDA_TOOLS_SCALING_POINTS_H_

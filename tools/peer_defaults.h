// A copy of a plot file for a peer renderer whose device defaults differ
// from the language's as qorda takes them.  hp2xx puts P1 and P2 at the
// corners of an A0 sheet (qorda: those of its own sheet), and its default
// label size is smaller than SR 0.75, 1.5; so a file that scales with SC
// alone, sizes labels by default or with SR, or dashes with LT's default
// length would print at another size.  The copy sets them with commands at
// its start, after every IN and after every DF; everything else is as it
// was.
#ifndef QORDA_TOOLS_PEER_DEFAULTS_H_
#define QORDA_TOOLS_PEER_DEFAULTS_H_

#include <string>

namespace qorda::tools {

// `hpgl` with `atIn` (complete commands, such as "IP0,0,11040,7721;") at its
// start and after every IN command, and `atDf` after every DF.  Label text
// (LB, BL, WD up to their terminators, with DT's), PE's encoded points, SM's
// symbol and CO's quoted comment are copied without looking for commands in
// them.
std::string withDefaults(const std::string& hpgl, const std::string& atIn, const std::string& atDf);

}  // namespace qorda::tools

#endif  // QORDA_TOOLS_PEER_DEFAULTS_H_

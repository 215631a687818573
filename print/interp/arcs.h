// The curve commands: CI (circle about the pen), AA and AR (arcs about an
// absolute or a pen-relative centre) and EW (wedge).  Each hands one true
// arc to the emitter; the pen never moves.
#ifndef QORDA_PRINT_INTERP_ARCS_H_
#define QORDA_PRINT_INTERP_ARCS_H_

#include <cstdint>

#include "common/real_numbers.h"
#include "print/interp/plot_transform.h"
#include "print/interp/plotter_state.h"
#include "print/interp/scanner.h"

namespace qorda {

// CI radius: a circle about the pen when the radius is above 0, whatever
// the pen's state.  The chord tolerance is not read.
void circleCommand(ParamScanner& scanner, const PlotterState& state, UnitEmitter& emitter);

enum class ArcCentre { kAbsolute, kRelative };

// AA (absolute centre), AR (relative centre) and EW (absolute centre,
// wedge): x, y, sweep in degrees.  The arc starts at the pen; AA and AR
// emit it only with the pen down, EW always, followed by its two radii.
void arcCommand(ParamScanner& scanner, const PlotterState& state, UnitEmitter& emitter,
                ArcCentre centre, bool wedge);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_ARCS_H_

#include "print/interp/arcs.h"

#include <cmath>

#include "print/store/plot_unit.h"

namespace qorda {
namespace {

// Angles beyond this many radians do not fit the 32-bit angle values of an
// arc unit, so such an arc is never stored.
constexpr double kLargestStoredAngle = 2147483648.0 / kAngleScale;

}  // namespace

void circleCommand(ParamScanner& scanner, const PlotterState& state, UnitEmitter& emitter) {
  if (scanNumber(scanner) && scanner.lastNumber > 0) {
    emitArc(emitter, state.penX, state.penY, scanner.lastNumber, 0, kTwoPi);
  }
  skipParameters(scanner);
}

void arcCommand(ParamScanner& scanner, const PlotterState& state, UnitEmitter& emitter,
                ArcCentre centre, bool wedge) {
  const double a = nextNumber(scanner);
  const double b = nextNumber(scanner);
  double cx, cy, vx, vy;
  if (centre == ArcCentre::kAbsolute) {
    cx = a;
    cy = b;
    vx = state.penX - a;
    vy = state.penY - b;
  } else {
    cx = state.penX + a;
    cy = state.penY + b;
    vx = -a;
    vy = -b;
  }
  double a0 = directionAngle(truncatedInt32(vx), truncatedInt32(vy));
  const double sweep = nextNumber(scanner);
  double a1 = sweep * kPi / 180 + a0;
  // Lifting a sweep of more than some 34 turns would take practically
  // forever, and the arc could not be stored anyway.
  if (a1 >= -kLargestStoredAngle) {
    while (a1 < 0) {
      a0 += kTwoPi;
      a1 += kTwoPi;
    }
  }
  double r;
  if (vx == 0) {
    r = std::fabs(vy);
  } else if (vy == 0) {
    r = std::fabs(vx);
  } else {
    r = std::sqrt(vx * vx + vy * vy);
  }
  if (state.penDown || wedge) emitArc(emitter, cx, cy, r, a0, a1);
  if (wedge) {
    emitLine(emitter, cx, cy, state.penX, state.penY);
    emitLine(emitter, cx, cy, cx + r * std::cos(a1), cy + r * std::sin(a1));
  }
  skipParameters(scanner);
}

}  // namespace qorda

// How finely the full language cuts curves into chords: a chord lies no
// further than a quarter of a printer dot from the true curve, whatever
// chord angle or tolerance the file asks for (the printer's dots are finer
// than a plotter's chords).
#ifndef QORDA_PRINT_INTERP_FULL_CURVE_STEPS_H_
#define QORDA_PRINT_INTERP_FULL_CURVE_STEPS_H_

#include <algorithm>
#include <cmath>

#include "common/real_numbers.h"

namespace qorda {

inline constexpr double kChordToleranceDots = 0.25;
inline constexpr int kMaxCurvePoints = 20000;

// A count of curve points worked out as a real number, within 1 and
// kMaxCurvePoints: a curve far beyond the page asks for an infinity, and
// one of no number for none.
inline int curvePointCount(double count) {
  if (!(count > 1)) return 1;
  return count < kMaxCurvePoints ? static_cast<int>(count) : kMaxCurvePoints;
}

// The chords of an arc of `sweep` radians (either way) and `radiusDots`.
inline int arcChordCount(double radiusDots, double sweep) {
  double step = kPi / 2;
  if (radiusDots > kChordToleranceDots) {
    step = std::min(step, 2 * std::acos(1 - kChordToleranceDots / radiusDots));
  }
  // A radius far beyond the page leaves a step of 0.
  return curvePointCount(std::ceil(std::fabs(sweep) / step));
}

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_CURVE_STEPS_H_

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

// The chords of an arc of `sweep` radians (either way) and `radiusDots`.
inline int arcChordCount(double radiusDots, double sweep) {
  double step = kPi / 2;
  if (radiusDots > kChordToleranceDots) {
    step = std::min(step, 2 * std::acos(1 - kChordToleranceDots / radiusDots));
  }
  // Clamped as a real number: a radius far beyond the page leaves a step
  // of 0, and a sweep that is no number leaves no count.
  const double count = std::ceil(std::fabs(sweep) / step);
  if (!(count > 1)) return 1;
  return count < kMaxCurvePoints ? static_cast<int>(count) : kMaxCurvePoints;
}

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_CURVE_STEPS_H_

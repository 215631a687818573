// The clip of a stroke to the band: the rows of its steps move one way for
// a stretch, so the steps that reach the band are found without walking
// the rest, by bisection or, for a line's minor moves, solved.
#ifndef QORDA_PRINT_RASTER_STEP_SEARCH_H_
#define QORDA_PRINT_RASTER_STEP_SEARCH_H_

#include <cstdint>

namespace qorda {

// The first step of [low, high + 1) where `past(step)` holds, for a `past`
// that holds from there on (high + 1 where it holds at none).
template <typename Past>
int64_t firstStepWhere(int64_t low, int64_t high, Past past) {
  ++high;
  while (low < high) {
    const int64_t mid = low + (high - low) / 2;
    if (past(mid)) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

// firstStepWhere, searched outward from `guess` (any step; the nearer the
// step sought, the fewer steps are tried) and then by bisection.
template <typename Past>
int64_t firstStepNear(int64_t low, int64_t high, int64_t guess, Past past) {
  if (low > high) return low;
  guess = guess < low ? low : guess > high ? high : guess;
  int64_t step = 1;
  if (past(guess)) {
    // The step sought lies at or before the guess.
    int64_t after = guess;
    int64_t before = guess - 1;
    while (before >= low && past(before)) {
      after = before;
      step *= 2;
      before = after - step;
    }
    if (before < low) before = low - 1;
    return firstStepWhere(before + 1, after - 1, past);
  }
  // After it.
  int64_t before = guess;
  int64_t after = guess + 1;
  while (after <= high && !past(after)) {
    before = after;
    step *= 2;
    after = before + step;
  }
  if (after > high) after = high + 1;
  return firstStepWhere(before + 1, after - 1, past);
}

// Moves of the minor coordinate before step k of a line whose error term
// starts at half the major length: after k >= 1 steps the term lies in
// (0, major], so the moves are ceil((major/2 + k minor) / major) - 1.
inline int64_t minorMoves(int64_t k, int64_t major, int64_t minor) {
  if (k == 0 || minor == 0) return 0;
  return (major / 2 + k * minor - 1) / major;
}

// The first step of 0..major whose minorMoves reach m (major + 1 where
// none does), solved: for k >= 1 the moves reach m >= 1 once
// k minor >= m major - major/2 + 1.
inline int64_t firstStepWithMoves(int64_t m, int64_t major, int64_t minor) {
  if (m <= 0) return 0;
  if (minor == 0) return major + 1;
  const int64_t k = (m * major - major / 2 + minor) / minor;
  return k < major + 1 ? k : major + 1;
}

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_STEP_SEARCH_H_

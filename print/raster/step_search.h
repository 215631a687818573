// The clip of a stroke to the band by bisection: the rows of its steps
// move one way for a stretch, so the steps that reach the band are found
// without walking the rest.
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

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_STEP_SEARCH_H_

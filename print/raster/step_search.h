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

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_STEP_SEARCH_H_

// Pen dots and straight lines: the stepping that all drawing goes through.
//
// The attribute word of an element, as the drawing reads it: bits 0-2 the
// line pattern (LinePatternTable), 3-5 the pen (PenWidthTable), 6-12 the
// pattern period - 1 (each pattern bit lasts 1 to 128 steps), 15 the arc
// flag.
#ifndef QORDA_PRINT_RASTER_LINES_H_
#define QORDA_PRINT_RASTER_LINES_H_

#include <cstdint>

#include "print/raster/raster.h"
#include "print/run/bands.h"

namespace qorda {

struct LineAttributes {
  int pattern;  // 0 to 7
  int pen;      // 0 to 7
  int period;   // 1 to 128
};
LineAttributes decodeAttributes(uint16_t attributes);

// The pattern phase as a counter: built where a phase stands after a number
// of steps, it takes one step at a time as PlotPenDot does, without a
// division.
class PatternCounter {
 public:
  PatternCounter(PatternPhase from, int64_t steps, int period, uint32_t pattern)
      : pattern_(pattern), period_(period) {
    const int64_t total = from.PatternStep + steps;
    // Most lines have bits of one step: no division for them.
    if (period == 1) {
      step_ = 0;
      bit_ = static_cast<int>((from.PatternBit + total) & 31);
      return;
    }
    step_ = static_cast<int>(total % period);
    bit_ = static_cast<int>((from.PatternBit + total / period) % 32);
  }

  // One step on: whether its pattern bit is set.
  bool step() {
    if (++step_ == period_) {
      step_ = 0;
      bit_ = (bit_ + 1) & 31;
    }
    return ((pattern_ >> bit_) & 1) != 0;
  }

  // The next steps, up to `most` (at least 1), that pattern bits of one
  // value govern, and that value: the counter moves past them.
  int64_t nextRun(int64_t most, bool& set) {
    if (step_ + 1 == period_) {
      step_ = -1;
      bit_ = (bit_ + 1) & 31;
    }
    set = ((pattern_ >> bit_) & 1) != 0;
    int64_t n = 0;
    for (;;) {
      n += period_ - 1 - step_;
      step_ = period_ - 1;
      const int next = (bit_ + 1) & 31;
      if (n >= most || (((pattern_ >> next) & 1) != 0) != set) break;
      bit_ = next;
      step_ = -1;
    }
    if (n > most) {
      step_ -= static_cast<int>(n - most);
      n = most;
    }
    return n;
  }

  PatternPhase phase() const { return {static_cast<uint16_t>(bit_), static_cast<uint16_t>(step_)}; }

 private:
  uint32_t pattern_;
  int period_;
  int step_;
  int bit_;
};

// Advances the pattern phase by one step and, when the pattern bit now
// governing is set, stamps the pen's shape centred at (row, column).
void PlotPenDot(Raster& r, int16_t row, int16_t column, int pattern, int pen, int period);

// Draws the line between the two points, both ends included.  With clip, a
// line wholly more than 9 rows outside the band draws nothing, and a line
// along the feed (one column) is cut to the band's reach with its pattern
// bit moved on to match.  Stored lines are clipped; arc chords are not.
// The fast path (r.path) stamps only the steps whose pen reaches the band,
// with the error term and the pattern phase rebuilt at the first of them;
// the literal path steps the whole line.  Either leaves the phase as after
// the last step.
void DrawLine(Raster& r, int16_t row0, int16_t column0, int16_t row1, int16_t column1,
              uint16_t attributes, bool clip);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_LINES_H_

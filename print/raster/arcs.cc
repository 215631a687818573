#include "print/raster/arcs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "common/real_numbers.h"
#include "print/raster/arc_table.h"
#include "print/raster/lines.h"
#include "print/raster/pen_spans.h"
#include "print/raster/step_search.h"

namespace qorda {
namespace {

// Dot mode as the rasteriser defines it: every position from P1 to P2.
void stampPositions(Raster& r, const ArcTable& table, int32_t cr, int32_t cc, int32_t P1,
                    int32_t P2, bool forward, const LineAttributes& a) {
  const int32_t step = forward ? 1 : -1;
  for (int32_t p = P1; forward ? p <= P2 : p >= P2; p += step) {
    const ArcOffset d = ArcPoint(table, p);
    PlotPenDot(r, static_cast<int16_t>(cr + d.row), static_cast<int16_t>(cc + d.column), a.pattern,
               a.pen, a.period);
  }
}

// Dot mode, stamping only the positions whose pen reaches the band.  Within
// a quarter of a turn the row of the positions moves one way, so those
// positions are one stretch found by bisection.  A solid pattern sets the
// same dots on every turn, so one turn is stamped; a dashed one repeats
// once dots and pattern are back in step together.  The dots come from the
// circle's closed forms, the same as the table's.
void stampPositionsInBand(Raster& r, const ArcCircle& circle, int32_t cr, int32_t cc, int32_t P1,
                          int32_t P2, bool forward, const LineAttributes& a) {
  const int32_t R = circle.radius();
  const int64_t positions = forward ? int64_t{P2} - P1 + 1 : int64_t{P1} - P2 + 1;
  if (positions <= 0) return;
  // Rows and columns beyond 16 bits wrap as the literal stamping takes
  // them; such arcs are left to it.
  if (std::min(P1, P2) < 0 || cr - R < INT16_MIN || cr + R > INT16_MAX || cc - R < INT16_MIN ||
      cc + R > INT16_MAX) {
    BuildArcTable(r.arcs, R);
    stampPositions(r, r.arcs, cr, cc, P1, P2, forward, a);
    return;
  }
  const PatternPhase start = r.phase;
  r.phase = PatternCounter(start, positions, a.period, 0).phase();
  const uint32_t pattern = r.settings.LinePatternTable[static_cast<size_t>(a.pattern)];
  if (pattern == 0) return;
  const bool solid = pattern == 0xFFFFFFFF;

  const int64_t L = circle.L();
  const int64_t turn = 4 * L;
  const int64_t repeat = solid ? turn : std::lcm(turn, int64_t{32} * a.period);
  const int64_t n = std::min(positions, repeat);
  const int64_t lowP = forward ? P1 : int64_t{P1} - n + 1;
  const int64_t highP = forward ? int64_t{P1} + n - 1 : P1;

  const PenStamper pen(r, r.settings.PenWidthTable[static_cast<size_t>(a.pen)]);
  const int32_t rowLow = pen.reachFirst() - cr;  // row offsets whose pen reaches the band
  const int32_t rowHigh = pen.reachLast() - cr;
  if (rowLow > R || rowHigh < -R) return;
  const int32_t S = circle.S();
  auto count = [&](int32_t v) { return circle.count(v); };

  for (int64_t base = lowP / turn * turn; base <= highP; base += turn) {
    for (int64_t q = 0; q < 4; ++q) {
      const int64_t quarter = base + q * L;
      const int64_t q0 = std::max(lowP, quarter);
      const int64_t q1 = std::min(highP, quarter + L - 1);
      if (q0 > q1) continue;
      const auto qi = static_cast<int32_t>(q);
      auto rowOf = [&](int64_t p) {
        return quarterPoint(R, S, static_cast<int32_t>(L), static_cast<int32_t>(p - quarter), qi,
                            count)
            .row;
      };
      // The first position of [q0, q1 + 1) where `past` holds (it holds
      // from there on), searched from where the true circle's row offset
      // is `row`: R cos of the angle in quarters 0 and 2 (negated in 2),
      // -R sin in quarter 1 and R sin in 3.
      auto firstWhere = [&](int32_t row, auto past) {
        const double x = std::clamp(static_cast<double>(row) / R, -1.0, 1.0);
        const double angle = qi == 0   ? std::acos(x)
                             : qi == 1 ? std::asin(-x)
                             : qi == 2 ? std::acos(-x)
                                       : std::asin(x);
        const int64_t guess = quarter + std::llround(angle * static_cast<double>(L) / (kPi / 2));
        return firstStepNear(q0, q1, guess, [&](int64_t p) { return past(rowOf(p)); });
      };
      int64_t s0, s1;
      if (q < 2) {  // rows fall along the first half of a turn
        s0 = firstWhere(rowHigh, [&](int32_t row) { return row <= rowHigh; });
        s1 = firstWhere(rowLow, [&](int32_t row) { return row < rowLow; }) - 1;
      } else {  // and rise along the second
        s0 = firstWhere(rowLow, [&](int32_t row) { return row >= rowLow; });
        s1 = firstWhere(rowHigh, [&](int32_t row) { return row > rowHigh; }) - 1;
      }
      if (s0 > s1) continue;
      // In the drawing's own direction, so that the pattern counts up.
      const int32_t step = forward ? 1 : -1;
      PatternCounter counter(start, forward ? s0 - P1 : P1 - s1, a.period, pattern);
      ArcCircleWalk walk(circle);
      CentreRuns runs(pen);
      for (auto i = static_cast<int32_t>((forward ? s0 : s1) - quarter),
                end = static_cast<int32_t>((forward ? s1 : s0) - quarter) + step;
           i != end; i += step) {
        if (solid || counter.step()) {
          const ArcOffset d = walk.at(i, qi);
          runs.add(cr + d.row, cc + d.column);
        } else {
          runs.end();
        }
      }
      runs.end();
    }
  }
}

}  // namespace

int32_t arcRowReach(const RunSettings& settings, int32_t R) {
  return roundedInt32(R * settings.adjustX);
}

void DrawArc(Raster& r, int32_t cr, int32_t cc, int32_t R, double theta1, double theta2,
             uint16_t attr) {
  // A mirrored rotation can store angles below 0.  Lifting both by the same
  // whole turns moves every position by exactly 4L: the same dots in the
  // same order, and the reach narrowing below sees angles it knows.
  while (theta1 < 0 || theta2 < 0) {
    theta1 += 2 * kPi;
    theta2 += 2 * kPi;
  }
  const double lowA = std::min(theta1, theta2);
  const double highA = std::max(theta1, theta2);
  if (R < 1) R = 1;

  const int32_t lo = r.run.FirstRow - kBandMargin;
  const int32_t hi = r.run.LastRow + kBandMargin;
  const int32_t reach = arcRowReach(r.settings, R);
  int32_t rowMin = cr - reach;
  int32_t rowMax = cr + reach;
  if (lo > rowMax || hi < rowMin) return;

  const int32_t startRow = roundedInt32(std::cos(lowA) * R * r.settings.adjustX) + cr;
  const int32_t endRow = roundedInt32(std::cos(highA) * R * r.settings.adjustX) + cr;
  if (lowA < kPi && highA < kPi) {
    rowMin = endRow;
    rowMax = startRow;
  } else if (lowA < kPi && highA >= kPi && highA < 2 * kPi) {
    rowMax = std::max(startRow, endRow);
  } else if (lowA >= kPi && highA < 2 * kPi) {
    rowMin = startRow;
    rowMax = endRow;
  } else if (lowA >= kPi && highA >= 2 * kPi && highA < 3 * kPi) {
    rowMin = std::min(startRow, endRow);
  }
  if (lo > rowMax || hi < rowMin) return;

  const LineAttributes a = decodeAttributes(attr);
  const bool forward = theta2 > theta1;
  const int32_t step = forward ? 1 : -1;
  const bool literal = r.path == DrawingPath::kLiteral;
  ArcTable& table = r.arcs;
  // The fast path needs no table: the circle's closed forms give its
  // positions and dots.
  std::optional<ArcCircle> circle;
  if (literal) {
    BuildArcTable(table, R);
  } else {
    circle.emplace(R);
  }
  const int32_t P1 = literal ? ArcPosition(table, theta1) : ArcPosition(*circle, theta1);
  const int32_t P2 = literal ? ArcPosition(table, theta2) : ArcPosition(*circle, theta2);

  if (!r.settings.adjustUsed) {
    // Dot mode: the pattern advances once per position.
    if (literal) {
      stampPositions(r, table, cr, cc, P1, P2, forward, a);
    } else {
      stampPositionsInBand(r, *circle, cr, cc, P1, P2, forward, a);
    }
    return;
  }

  // Chord mode: runs of positions in one direction become one stretched
  // chord.  The pattern advances once per step of each chord, and a chord's
  // end dot is stepped again as the start of the next.
  int64_t chordSteps = 0;  // the pattern steps of the chords so far
  auto chord = [&](ArcOffset from, ArcOffset to) {
    const auto r0 = static_cast<int16_t>(roundedInt32(from.row * r.settings.adjustX) + cr);
    const auto c0 = static_cast<int16_t>(roundedInt32(from.column * r.settings.adjustY) + cc);
    const auto r1 = static_cast<int16_t>(roundedInt32(to.row * r.settings.adjustX) + cr);
    const auto c1 = static_cast<int16_t>(roundedInt32(to.column * r.settings.adjustY) + cc);
    chordSteps += std::max(std::abs(r1 - r0), std::abs(c1 - c0)) + 1;
    DrawLine(r, r0, c0, r1, c1, attr, false);
  };
  std::optional<ArcCircleWalk> walk;
  if (!literal) walk.emplace(*circle);
  auto point = [&](int32_t p) { return literal ? ArcPoint(table, p) : walk->at(p); };
  // The fast path's skip of whole turns.  Chords end where the run of
  // positions turns, which repeats every turn: from the first such end on,
  // each turn draws the same chords, and advances the pattern by the same
  // steps.  A turn draws the dots of any turn that starts at the same
  // pattern phase, so once the turns drawn from that end have started at
  // every phase the turns can reach, the whole turns left are skipped,
  // their pattern steps counted.
  const int64_t turn = literal ? 0 : int64_t{4} * circle->L();
  const uint32_t pattern = r.settings.LinePatternTable[static_cast<size_t>(a.pattern)];
  const int64_t cycle = int64_t{32} * a.period;  // pattern steps until the phase repeats
  int64_t firstEnd = -1;                         // the first chord end after P1
  int64_t stepsAtFirstEnd = 0;
  bool skipped = literal;
  ArcOffset start = point(P1);
  ArcOffset end = start;
  ArcOffset direction{0, 0};
  for (int32_t p = P1 + step; forward ? p <= P2 : p >= P2; p += step) {
    const ArcOffset pt = point(p);
    const ArcOffset toPt{end.row - pt.row, end.column - pt.column};
    if (direction == ArcOffset{0, 0}) direction = toPt;
    if (toPt == direction) {
      end = pt;
      continue;
    }
    chord(start, end);
    direction = toPt;
    start = end;
    end = pt;
    if (skipped) continue;
    const int64_t chordEnd = p - step;
    if (firstEnd < 0) {
      firstEnd = chordEnd;
      stepsAtFirstEnd = chordSteps;
      continue;
    }
    const int64_t turnsDrawn = std::abs(chordEnd - firstEnd) / turn;
    if (std::abs(chordEnd - firstEnd) % turn != 0) continue;
    const int64_t perTurn = (chordSteps - stepsAtFirstEnd) / turnsDrawn;
    const int64_t phases =
        pattern == 0xFFFFFFFF ? 1 : cycle / std::gcd(perTurn % cycle, cycle);  // gcd(0, c) = c
    if (turnsDrawn < phases) continue;
    const int64_t left = (forward ? int64_t{P2} - p : int64_t{p} - P2) / turn;
    r.phase = PatternCounter(r.phase, left * perTurn, a.period, 0).phase();
    p = static_cast<int32_t>(p + step * left * turn);
    skipped = true;
  }
  chord(start, end);
}

}  // namespace qorda

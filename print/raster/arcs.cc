#include "print/raster/arcs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "common/real_numbers.h"
#include "print/raster/arc_table.h"
#include "print/raster/lines.h"
#include "print/raster/pen_spans.h"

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

// The stamps of a solid pen whose rows join at the centres of v = v0..v1
// within one octant: the offsets (a, b) are (R - count(v), v) in the first
// octant and, mirrored, (v, R - count(v)) in the second; (a, b) becomes
// the row offset ra a + rb b and the column offset ca a + cb b, one of ra
// and rb being 0 and the other 1 or -1 (a quarter's turn).  Along v the
// centres are each next to the one before and their rows move one way, so
// the stamps cover one run of columns on each band row, gathered from each
// centre row's run of centres and set once.  The centres lie within the
// pen's reach of the window's columns (stampPositionsInBand cuts the
// positions so), which lie within the band's: CentreRows holds them as
// they are.
void stampOctant(const PenStamper& pen, const ArcCircle& circle, int32_t cr, int32_t cc,
                 bool mirrored, int32_t ra, int32_t rb, int32_t ca, int32_t cb, int32_t v0,
                 int32_t v1) {
  const int64_t R = circle.radius();
  const int32_t N = circle.N();
  // Each centre row's first and last centre column; set for the rows
  // low..high walked.
  CentreRows rows(pen);
  int32_t k = circle.count(v0);
  int64_t term = circle.term(k, v0);
  const int32_t g = circle.radius() - k;
  // g moves the row by rg and the column by cg, v the row by rv and the
  // column by cv; rg or rv is 0.
  const int32_t rg = mirrored ? rb : ra, rv = mirrored ? ra : rb;
  const int32_t cg = mirrored ? cb : ca, cv = mirrored ? ca : cb;
  int32_t row = rows.index(cr + rg * g + rv * v0);
  int32_t column = cc + cg * g + cv * v0;
  const int32_t rowStart = row;
  // The walk's term moves by sums: v^2 by 2v + 1, a lowering by 2R - 2k - 2.
  // Once the count reaches N it lowers no more: the term is lifted beyond
  // what the octant's steps can take off it.
  constexpr int64_t kNoLowering = INT64_MAX / 2;
  int64_t odd = 2 * int64_t{v0} + 1;
  int64_t lowering = 2 * R - 2 * int64_t{k} - 2;
  if (k >= N) term = kNoLowering;
  auto lower = [&] {
    term += lowering;
    lowering -= 2;
    if (++k == N) term = kNoLowering;
  };
  if (rv == 0) {
    // The row moves with the lowerings, the column a step at a time: each
    // row holds the centres between two lowerings.
    int32_t runStart = column;
#pragma GCC unroll 4
    for (int32_t v = v0; v != v1; ++v) {
      term -= odd;
      odd += 2;
      if (term <= 0) {
        lower();
        rows.put(row, std::min(runStart, column), std::max(runStart, column));
        row -= rg;
        runStart = column + cv;
      }
      column += cv;
    }
    rows.put(row, std::min(runStart, column), std::max(runStart, column));
  } else {
    // One centre a row; the column moves with the lowerings.
#pragma GCC unroll 4
    for (int32_t steps = v1 - v0; steps > 0; --steps) {
      rows.put(row, column, column);
      term -= odd;
      odd += 2;
      if (term <= 0) {
        lower();
        column -= cg;
      }
      row += rv;
    }
    rows.put(row, column, column);
  }
  rows.set(std::min(rowStart, row), std::max(rowStart, row));
}

// stampOctant for positions r0..r1 of quarter q: those of the first octant
// (r up to S, v = r) and those of the second (v = L - r).
void stampSolidQuarter(const PenStamper& pen, const ArcCircle& circle, int32_t cr, int32_t cc,
                       int32_t q, int32_t r0, int32_t r1) {
  // quarterPoint's turn of (a, b) for each quarter.
  static constexpr int32_t kTurn[4][4] = {
      {1, 0, 0, 1}, {0, -1, 1, 0}, {-1, 0, 0, -1}, {0, 1, -1, 0}};
  const int32_t* t = kTurn[q];
  const int32_t S = circle.S(), L = circle.L();
  if (r0 <= S) stampOctant(pen, circle, cr, cc, false, t[0], t[1], t[2], t[3], r0, std::min(r1, S));
  if (r1 > S) {
    stampOctant(pen, circle, cr, cc, true, t[0], t[1], t[2], t[3], L - r1, L - std::max(r0, S + 1));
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
  // Where wrapped centres may stamp the band, the literal stamping does it.
  if (std::min(P1, P2) < 0 || arcStampedWhole(r.run, r.settings, cr, cc, R)) {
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
  // The column offsets whose pen reaches the window's columns: a circle's
  // side beyond them sets nothing.
  const int32_t columnLow = pen.columnLow() - kPenReach - cc;
  const int32_t columnHigh = pen.columnHigh() + kPenReach - cc;
  if (columnLow > R || columnHigh < -R || columnLow > columnHigh) return;
  const bool byRows = solid && pen.joins();
  // Within a quarter the offsets (a, b) of quarterPoint move one way each:
  // the positions whose a (onA), or b, times `sign` lies in lo..hi.
  auto within = [&](bool onA, int32_t sign, int32_t lo, int32_t hi) {
    const int32_t low = sign > 0 ? lo : -hi, high = sign > 0 ? hi : -lo;
    return onA ? std::pair{circle.firstAtMost(high), circle.firstAtMost(low - 1) - 1}
               : std::pair{circle.firstAtLeast(low), circle.firstAtLeast(high + 1) - 1};
  };

  for (int64_t base = lowP / turn * turn; base <= highP; base += turn) {
    for (int64_t q = 0; q < 4; ++q) {
      const int64_t quarter = base + q * L;
      const int64_t q0 = std::max(lowP, quarter);
      const int64_t q1 = std::min(highP, quarter + L - 1);
      if (q0 > q1) continue;
      const auto qi = static_cast<int32_t>(q);
      // The positions of the quarter whose rows lie in rowLow..rowHigh and
      // whose columns in columnLow..columnHigh: its offsets (row, column)
      // are (a, b) in quarter 0, (-b, a) in 1, (-a, -b) in 2 and (b, -a)
      // in 3.
      const bool rowOnA = qi % 2 == 0;
      const auto byRow = within(rowOnA, qi == 0 || qi == 3 ? 1 : -1, rowLow, rowHigh);
      int64_t s0 = std::max(q0, quarter + byRow.first);
      int64_t s1 = std::min(q1, quarter + byRow.second);
      if (s0 > s1) continue;
      const auto byColumn = within(!rowOnA, qi < 2 ? 1 : -1, columnLow, columnHigh);
      s0 = std::max(s0, quarter + byColumn.first);
      s1 = std::min(s1, quarter + byColumn.second);
      if (s0 > s1) continue;
      if (byRows) {
        stampSolidQuarter(pen, circle, cr, cc, qi, static_cast<int32_t>(s0 - quarter),
                          static_cast<int32_t>(s1 - quarter));
        continue;
      }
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

// roundedInt32(offset * adjust), inline: the nearest whole number, halves
// away from zero, as std::round gives it.  The truncated magnitude lies
// within a factor of two of the magnitude (or is 0), so the fraction is
// exact.
int32_t stretched(int32_t offset, double adjust) {
  const double x = offset * adjust;
  const double m = std::fabs(x);
  auto t = static_cast<int32_t>(m);
  if (m - t >= 0.5) ++t;
  return x < 0 ? -t : t;
}

// A chord of chord mode: the stretched ends, as DrawLine takes them, and
// its pattern steps.
struct Chord {
  int16_t r0, c0, r1, c1;
  int32_t steps;
};

// The centres whose pen can set a dot of the band: rows and columns.
struct ChordWindow {
  int32_t rowLow, rowHigh, columnLow, columnHigh;

  explicit ChordWindow(const Raster& r)
      : rowLow(r.run.FirstRow - kBandMargin),
        rowHigh(r.run.LastRow + kBandMargin),
        columnLow(r.run.ColumnLow - kBandMargin),
        columnHigh(std::min<int32_t>(r.run.ColumnHigh, int32_t{r.settings.maxDot} - 1) +
                   kBandMargin) {}
  // Whether a chord's centres, which lie between its ends, may set one.
  bool reaches(const Chord& c) const {
    return std::max(c.r0, c.r1) >= rowLow && std::min(c.r0, c.r1) <= rowHigh &&
           std::max(c.c0, c.c1) >= columnLow && std::min(c.c0, c.c1) <= columnHigh;
  }
};

// The chords of chord mode, in the drawing's direction, from a position
// where a chord starts: the literal drawing's walk, begun there.  What
// follows the end of a chord depends only on the positions after it (the
// walk there starts afresh, with no direction yet), so a walk begun at any
// chord end meets the literal walk's ends from there on.  Positions are 0
// or more.
class ChordWalk {
 public:
  ChordWalk(const ArcCircle& circle, int32_t p, bool forward)
      : walk_(circle),
        L_(circle.L()),
        step_(forward ? 1 : -1),
        position_(p),
        r_(p % circle.L()),
        q_((p / circle.L()) % 4) {
    start_ = end_ = walk_.at(r_, q_);
  }

  // The next chord, up to the position `last`; its last position is
  // chordEnd().  done() once a chord ended at `last`.
  std::pair<ArcOffset, ArcOffset> next(int32_t last) {
    while (position_ != last) {
      // The position after, as quarter and position within it.
      r_ += step_;
      if (r_ == L_) {
        r_ = 0;
        q_ = (q_ + 1) & 3;
      } else if (r_ < 0) {
        r_ = L_ - 1;
        q_ = (q_ + 3) & 3;
      }
      const ArcOffset pt = walk_.at(r_, q_);
      const ArcOffset toPt{end_.row - pt.row, end_.column - pt.column};
      if (direction_ == ArcOffset{0, 0}) direction_ = toPt;
      if (toPt == direction_) {
        end_ = pt;
        position_ += step_;
        continue;
      }
      const std::pair<ArcOffset, ArcOffset> chord{start_, end_};
      direction_ = toPt;
      start_ = end_;
      end_ = pt;
      position_ += step_;
      chordEnd_ = position_ - step_;
      return chord;
    }
    done_ = true;
    chordEnd_ = position_;
    return {start_, end_};
  }

  int32_t chordEnd() const { return chordEnd_; }  // the last position of the chord given
  bool done() const { return done_; }

 private:
  ArcCircleWalk walk_;
  int32_t L_, step_, position_, r_, q_;
  ArcOffset start_{}, end_{}, direction_{0, 0};
  int32_t chordEnd_ = 0;
  bool done_ = false;
};

// Chord mode, drawing only the chords whose rows, with the pen's reach,
// meet the band: the others are walked for their pattern steps alone.
// From the first chord end on, every turn makes the same chords with the
// same steps; a turn draws the dots of any turn that starts at the same
// pattern phase, so of the whole turns only those that start at a phase not
// seen yet are drawn (one for a solid pattern), the rest counted.
void drawChordsInBand(Raster& r, const ArcCircle& circle, int32_t cr, int32_t cc, int32_t P1,
                      int32_t P2, bool forward, uint16_t attr, const LineAttributes& a) {
  const PatternPhase start = r.phase;
  const double ax = r.settings.adjustX, ay = r.settings.adjustY;
  const int32_t step = forward ? 1 : -1;
  auto chordOf = [&](std::pair<ArcOffset, ArcOffset> ends) {
    Chord c;
    c.r0 = static_cast<int16_t>(stretched(ends.first.row, ax) + cr);
    c.c0 = static_cast<int16_t>(stretched(ends.first.column, ay) + cc);
    c.r1 = static_cast<int16_t>(stretched(ends.second.row, ax) + cr);
    c.c1 = static_cast<int16_t>(stretched(ends.second.column, ay) + cc);
    c.steps = std::max(std::abs(c.r1 - c.r0), std::abs(c.c1 - c.c0)) + 1;
    return c;
  };
  const ChordWindow window(r);
  auto reaches = [&](const Chord& c) { return window.reaches(c); };
  auto draw = [&](const Chord& c, int64_t before) {
    r.phase = PatternCounter(start, before, a.period, 0).phase();
    DrawLine(r, c.r0, c.c0, c.r1, c.c1, attr, false);
  };
  int64_t steps = 0;  // the pattern steps of the chords walked
  std::optional<ChordWalk> walk;
  walk.emplace(circle, P1, forward);
  // The turn's chords that reach the band, and the steps before each.
  std::vector<std::pair<Chord, int64_t>> kept;
  // Walks the chords, drawing those that reach the band (and keeping them
  // with `keep`), until one ends at `until` or past it, or at P2: whether
  // it ended at `until`.
  auto walkTo = [&](int64_t until, bool keep) {
    while (!walk->done()) {
      const Chord c = chordOf(walk->next(P2));
      if (reaches(c)) {
        draw(c, steps);
        if (keep) kept.emplace_back(c, steps);
      }
      steps += c.steps;
      const int64_t past = (int64_t{walk->chordEnd()} - until) * step;
      if (past >= 0) return past == 0;
    }
    return false;
  };
  // The first chord: the turns are counted from its end.
  walkTo(P1, false);
  const int32_t first = walk->chordEnd();
  const int64_t turn = int64_t{4} * circle.L();
  const int64_t turns = (forward ? int64_t{P2} - first : int64_t{first} - P2) / turn;
  if (!walk->done() && turns >= 1) {
    const uint32_t pattern = r.settings.LinePatternTable[static_cast<size_t>(a.pattern)];
    const bool solid = pattern == 0xFFFFFFFF;
    const int64_t stepsAtFirst = steps;
    const int64_t next = first + step * turn;
    if (walkTo(next, !solid && turns > 1)) {
      const int64_t perTurn = steps - stepsAtFirst;
      const int64_t cycle = int64_t{32} * a.period;  // steps until the phase repeats
      const int64_t phases = solid ? 1 : cycle / std::gcd(perTurn % cycle, cycle);
      for (int64_t t = 1; t < std::min(turns, phases); ++t) {
        for (const auto& [c, before] : kept) draw(c, before + t * perTurn);
      }
      // The last of the whole turns ends at a chord end, as the first
      // does, and the walk goes on from there.
      steps = stepsAtFirst + turns * perTurn;
      const auto end = static_cast<int32_t>(first + step * turns * turn);
      if (end == P2) {
        r.phase = PatternCounter(start, steps, a.period, 0).phase();
        return;
      }
      walk.emplace(circle, end, forward);
    }
  }
  walkTo(forward ? INT64_MAX / 2 : INT64_MIN / 2, false);
  r.phase = PatternCounter(start, steps, a.period, 0).phase();
}

// What a band of chord mode needs of one turn of a circle's chords, kept
// for the bands after: the turn from its first chord end after position 0,
// in pieces of kPieceChords chords, each with the pattern steps of the
// turn's chords before it and the stretched rows of its chords' ends.
// From any piece the walk finds the chords that reach a band and the steps
// before any chord end, walking one piece at most.  The steps are those of
// the ends before they are cut to 16 bits.
struct ChordPiece {
  int32_t position;         // the chord end the piece starts at
  int32_t steps;            // the steps of the turn's chords before it
  int32_t rowLow, rowHigh;  // the stretched row offsets of its chords' ends
  int32_t colLow, colHigh;  // and their column offsets
};
static_assert(sizeof(ChordPiece) == 4 * 6);

struct ChordTurn {
  int32_t R = 0;
  double adjustX = 0, adjustY = 0;
  int32_t origin = 0;   // the first chord end after position 0
  int32_t turn = 0;     // 4L
  int64_t perTurn = 0;  // the steps of one turn's chords
  std::vector<ChordPiece> pieces;
};

}  // namespace

// The turns of the circles drawn lately, at most kHeldPieces pieces in all.
struct ChordTurns {
  std::vector<ChordTurn> turns;
  size_t pieces = 0;
  size_t victim = 0;  // the next turn to give up its room
};

namespace {

constexpr int kPieceChords = 256;
// Arcs of fewer positions, or of smaller circles, are walked in every band.
constexpr int64_t kHeldFrom = 2048;
constexpr size_t kHeldPieces = 4096;  // 96 KB a drawing thread

// The stretched ends of a chord and its steps, without the centre.
struct ChordSteps {
  int32_t r0, c0, r1, c1, steps;
};
ChordSteps chordSteps(std::pair<ArcOffset, ArcOffset> ends, double ax, double ay) {
  ChordSteps c;
  c.r0 = stretched(ends.first.row, ax);
  c.c0 = stretched(ends.first.column, ay);
  c.r1 = stretched(ends.second.row, ax);
  c.c1 = stretched(ends.second.column, ay);
  c.steps = std::max(std::abs(c.r1 - c.r0), std::abs(c.c1 - c.c0)) + 1;
  return c;
}

// Walks the turn of `circle` into t; false where its chords do not close
// after one turn (they always do: the dots repeat every turn and no two
// positions after each other share a dot).
bool buildTurn(ChordTurn& t, const ArcCircle& circle, double ax, double ay) {
  t.R = circle.radius();
  t.adjustX = ax;
  t.adjustY = ay;
  t.turn = 4 * circle.L();
  ChordWalk first(circle, 0, true);
  first.next(t.turn + 1);
  if (first.done()) return false;
  t.origin = first.chordEnd();
  ChordWalk walk(circle, t.origin, true);
  const int32_t end = t.origin + t.turn;
  int64_t steps = 0;
  int32_t from = t.origin;
  for (int n = 0; !walk.done(); ++n) {
    const ChordSteps c = chordSteps(walk.next(end), ax, ay);
    if (n % kPieceChords == 0) {
      t.pieces.push_back(
          {from, static_cast<int32_t>(steps), INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN});
    }
    ChordPiece& piece = t.pieces.back();
    piece.rowLow = std::min({piece.rowLow, c.r0, c.r1});
    piece.rowHigh = std::max({piece.rowHigh, c.r0, c.r1});
    piece.colLow = std::min({piece.colLow, c.c0, c.c1});
    piece.colHigh = std::max({piece.colHigh, c.c0, c.c1});
    steps += c.steps;
    from = walk.chordEnd();
  }
  t.perTurn = steps;
  return from == end;
}

// The turn of `circle` held in `held`, walked first if it is not.
const ChordTurn* heldTurn(std::shared_ptr<ChordTurns>& held, const ArcCircle& circle, double ax,
                          double ay) {
  if (!held) held = std::make_shared<ChordTurns>();
  for (const ChordTurn& t : held->turns) {
    if (t.R == circle.radius() && t.adjustX == ax && t.adjustY == ay) return &t;
  }
  ChordTurn t;
  if (!buildTurn(t, circle, ax, ay) || t.pieces.size() > kHeldPieces) return nullptr;
  while (held->pieces + t.pieces.size() > kHeldPieces) {
    held->victim %= held->turns.size();
    held->pieces -= held->turns[held->victim].pieces.size();
    held->turns.erase(held->turns.begin() + static_cast<ptrdiff_t>(held->victim));
  }
  held->pieces += t.pieces.size();
  held->turns.push_back(std::move(t));
  ++held->victim;
  return &held->turns.back();
}

// Chord mode through the turn held: the first chord (from the low end of
// the arc's positions to the first chord end after it) and the last (from
// the last chord end before the high end) are walked; every chord between
// is one of the turn's, its steps found from its piece.  A solid pattern
// draws each of the turn's chords once, a dashed one once for each phase
// that a whole turn can start at.  The chords' ends are cut to 16 bits as
// DrawLine takes them: a chord whose ends are cut by different amounts
// takes the steps between the cut ends, so the pieces that hold such
// chords are walked for what they add to the turn's steps.
void drawChordsHeld(Raster& r, const ChordTurn& t, const ArcCircle& circle, int32_t cr, int32_t cc,
                    int32_t P1, int32_t P2, bool forward, uint16_t attr, const LineAttributes& a) {
  const PatternPhase start = r.phase;
  const ChordWindow window(r);
  const double ax = t.adjustX, ay = t.adjustY;
  const int32_t lowP = std::min(P1, P2), highP = std::max(P1, P2);
  auto placed = [&](std::pair<ArcOffset, ArcOffset> ends) {
    const ChordSteps s = chordSteps(ends, ax, ay);
    Chord c;
    c.r0 = static_cast<int16_t>(s.r0 + cr);
    c.c0 = static_cast<int16_t>(s.c0 + cc);
    c.r1 = static_cast<int16_t>(s.r1 + cr);
    c.c1 = static_cast<int16_t>(s.c1 + cc);
    c.steps = std::max(std::abs(c.r1 - c.r0), std::abs(c.c1 - c.c0)) + 1;
    return std::pair{c, c.steps - s.steps};  // and the steps the cut adds
  };
  // Draws a chord found in growing positions in the arc's direction,
  // `before` steps after the arc's first.
  auto draw = [&](const Chord& c, int64_t before) {
    if (!window.reaches(c)) return;
    r.phase = PatternCounter(start, before, a.period, 0).phase();
    if (forward) {
      DrawLine(r, c.r0, c.c0, c.r1, c.c1, attr, false);
    } else {
      DrawLine(r, c.r1, c.c1, c.r0, c.c0, attr, false);
    }
  };
  const int64_t turn = t.turn;
  const size_t pieces = t.pieces.size();
  auto pieceEnd = [&](size_t i) {
    return i + 1 < pieces ? int64_t{t.pieces[i + 1].position} : int64_t{t.origin} + turn;
  };
  // The 16-bit cut of a row or column: which multiple of 65536 it takes off.
  auto cutOf = [](int64_t v) { return (v + 32768 - (v + 32768 < 0 ? 65535 : 0)) / 65536; };
  auto cutsAlike = [&](const ChordPiece& p) {
    return cutOf(p.rowLow + cr) == cutOf(p.rowHigh + cr) &&
           cutOf(p.colLow + cc) == cutOf(p.colHigh + cc);
  };
  // What the cut adds to the steps of the turn's pieces before each; none
  // for a circle within 16 bits.
  std::vector<int64_t> added;
  const int32_t rows = stretched(t.R, std::fabs(ax)), columns = stretched(t.R, std::fabs(ay));
  if (cr - rows < INT16_MIN || cr + rows > INT16_MAX || cc - columns < INT16_MIN ||
      cc + columns > INT16_MAX) {
    added.assign(pieces + 1, 0);
    for (size_t i = 0; i < pieces; ++i) {
      int64_t more = 0;
      if (!cutsAlike(t.pieces[i])) {
        ChordWalk walk(circle, t.pieces[i].position, true);
        while (!walk.done()) more += placed(walk.next(static_cast<int32_t>(pieceEnd(i)))).second;
      }
      added[i + 1] = added[i] + more;
    }
  }
  auto addedBefore = [&](size_t i) { return added.empty() ? 0 : added[i]; };
  const int64_t perTurn = t.perTurn + addedBefore(pieces);
  auto turnOf = [&](int64_t p) { return (p - t.origin) / turn; };  // p >= origin
  auto pieceOf = [&](int64_t x) {  // the last piece starting at or before x of the turn
    const auto it = std::upper_bound(t.pieces.begin(), t.pieces.end(), x,
                                     [](int64_t v, const ChordPiece& q) { return v < q.position; });
    return static_cast<size_t>(it - t.pieces.begin()) - 1;
  };
  // The last chord end before `target` (after the origin), the steps of
  // the chords up to it from the origin, and the chord from it to `target`.
  struct Before {
    int64_t end, steps;
    Chord last;
  };
  auto before = [&](int64_t target) {
    // The turn of target - 1, counted from the origin's (one before it
    // for the origin itself).
    const int64_t k = target - 1 >= t.origin ? turnOf(target - 1) : -1;
    const int64_t x = target - k * turn;
    const size_t i = pieceOf(x - 1);
    const ChordPiece& piece = t.pieces[i];
    Before b{piece.position, piece.steps + addedBefore(i), {}};
    ChordWalk walk(circle, piece.position, true);
    for (;;) {
      const Chord c = placed(walk.next(static_cast<int32_t>(x))).first;
      if (walk.done()) {
        b.last = c;
        break;
      }
      b.steps += c.steps;
      b.end = walk.chordEnd();
    }
    b.end += k * turn;
    b.steps += k * perTurn;
    return b;
  };

  ChordWalk walk(circle, lowP, true);
  const Chord first = placed(walk.next(highP)).first;
  if (walk.done()) {
    draw(first, 0);
    r.phase = PatternCounter(start, first.steps, a.period, 0).phase();
    return;
  }
  const int64_t b1 = walk.chordEnd();
  const Before atB1 = before(b1);
  const int64_t stepsB1 = atB1.steps + atB1.last.steps;  // from the origin to b1
  const Before atHigh = before(highP);
  const int64_t bk = atHigh.end;
  const Chord& last = atHigh.last;
  const int64_t total = first.steps + (atHigh.steps - stepsB1) + last.steps;
  // The steps before a chord of `steps` whose low end lies `from` steps of
  // chords after b1, in the arc's direction.
  auto beforeChord = [&](int64_t from, int64_t steps) {
    return forward ? first.steps + from : total - first.steps - from - steps;
  };
  draw(first, forward ? 0 : total - first.steps);
  draw(last, forward ? total - last.steps : 0);

  const uint32_t pattern = r.settings.LinePatternTable[static_cast<size_t>(a.pattern)];
  if (pattern != 0 && bk > b1) {
    const int64_t cycle = int64_t{32} * a.period;  // steps until the phase repeats
    const int64_t phases = pattern == 0xFFFFFFFF ? 1 : cycle / std::gcd(perTurn % cycle, cycle);
    const int64_t windowEnd = std::min(bk, b1 + phases * turn);
    // The pieces whose chords may reach the band: those whose rows, cut,
    // meet it, and those whose chords are cut by different amounts.
    std::vector<size_t> reaching;
    for (size_t i = 0; i < pieces; ++i) {
      const ChordPiece& p = t.pieces[i];
      const int64_t rowCut = int64_t{65536} * cutOf(p.rowLow + cr);
      const int64_t columnCut = int64_t{65536} * cutOf(p.colLow + cc);
      if (!cutsAlike(p) ||
          (p.rowLow + cr - rowCut <= window.rowHigh && p.rowHigh + cr - rowCut >= window.rowLow &&
           p.colLow + cc - columnCut <= window.columnHigh &&
           p.colHigh + cc - columnCut >= window.columnLow)) {
        reaching.push_back(i);
      }
    }
    for (int64_t k = turnOf(b1); k <= turnOf(windowEnd); ++k) {
      for (const size_t i : reaching) {
        const int64_t ps = t.pieces[i].position + k * turn, pe = pieceEnd(i) + k * turn;
        if (pe <= b1 || ps >= windowEnd) continue;
        ChordWalk pieceWalk(circle, static_cast<int32_t>(ps), true);
        int64_t steps = k * perTurn + t.pieces[i].steps + addedBefore(i);  // from the origin
        int64_t from = ps;
        while (!pieceWalk.done()) {
          const Chord c = placed(pieceWalk.next(static_cast<int32_t>(pe))).first;
          const int64_t to = pieceWalk.chordEnd();
          if (from >= b1 && to <= windowEnd) draw(c, beforeChord(steps - stepsB1, c.steps));
          steps += c.steps;
          from = to;
          if (from >= windowEnd) break;
        }
      }
    }
  }
  r.phase = PatternCounter(start, total, a.period, 0).phase();
}

}  // namespace

bool arcStampedWhole(const BandState& band, const RunSettings& settings, int32_t cr, int32_t cc,
                     int32_t R) {
  // The centres whose stamps can reach the band's rows and its columns.
  const int32_t rowFirst = band.FirstRow - kPenReach;
  const int32_t rowLast = band.LastRow + kPenReach;
  const int32_t columnFirst = std::max<int32_t>(band.ColumnLow, 0) - kPenReach;
  const int32_t columnLast =
      std::min<int32_t>(band.ColumnHigh, int32_t{settings.maxDot} - 1) + kPenReach;
  auto wrapsInto = [R](int32_t centre, int32_t first, int32_t last) {
    constexpr int32_t kWrap = 1 << 16;
    if (centre - R >= INT16_MIN && centre + R <= INT16_MAX) return false;
    // Here the fast drawing would stamp an unwrapped centre.
    if (first < INT16_MIN || last > INT16_MAX) return true;
    return (centre - R < INT16_MIN && centre - R + kWrap <= last) ||
           (centre + R > INT16_MAX && centre + R - kWrap >= first);
  };
  return wrapsInto(cr, rowFirst, rowLast) || wrapsInto(cc, columnFirst, columnLast);
}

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

  if (!literal && std::min(P1, P2) >= 0) {
    // An arc of many positions on a large circle draws through the turn
    // held; others are walked.
    const int64_t turn = int64_t{4} * circle->L();
    if (std::abs(int64_t{P2} - P1) >= kHeldFrom && turn >= kHeldFrom &&
        std::max(P1, P2) <= INT32_MAX - 3 * turn) {
      if (const ChordTurn* t =
              heldTurn(r.arcs.chordTurns, *circle, r.settings.adjustX, r.settings.adjustY)) {
        drawChordsHeld(r, *t, *circle, cr, cc, P1, P2, forward, attr, a);
        return;
      }
    }
    drawChordsInBand(r, *circle, cr, cc, P1, P2, forward, attr, a);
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
    const int32_t steps = std::max(std::abs(r1 - r0), std::abs(c1 - c0)) + 1;
    chordSteps += steps;
    // The fast path only counts the steps of a chord whose rows, and the
    // pen's reach about them, miss the band.
    if (!literal && (std::max(r0, r1) < lo || std::min(r0, r1) > hi)) {
      r.phase = PatternCounter(r.phase, steps, a.period, 0).phase();
      return;
    }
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

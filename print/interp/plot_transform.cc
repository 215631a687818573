/*
 * Turns lines and arcs from plotter units into units of 16-bit dot words and files them by band. A
 * line goes through dotPoint, is cut if it leaves the word range, is written into the store's
 * currentUnit and appended; an arc takes the same register twice. Points and angles both depend on
 * rotationQuadrant, so updateQuadrant has to run after a change of either rotation and before the
 * next emit. Each stored line or arc may also raise maxUnitRow.
 */
#include "print/interp/plot_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/real_numbers.h"
#include "print/run/bands.h"
#include "print/store/plot_unit.h"

namespace qorda {
namespace {

constexpr int32_t kMaxPatternStep = 127;
constexpr int32_t kLargestRow = 32767;

// The same formula as in dotPoint; the two must agree, or arcs would shift against the lines that
// meet them.
double rowDots(const RunSettings& s, double x) { return x * s.dotsPerUnit * s.adjustX + s.offsetX; }
double columnDots(const RunSettings& s, double y) {
  return y * s.dotsPerUnit * s.adjustY + s.offsetY;
}

// Truncation toward zero lands in -32768..32767.
bool fitsRowWord(double v) { return v > -32769.0 && v < 32768.0; }
// Truncation toward zero lands in -kDotLimit..kDotLimit.
bool withinDotLimit(double v) { return v > -kDotLimit - 1 && v < kDotLimit + 1; }

// Cuts the segment to the square +-kDotLimit; false when nothing of it
// lies inside.
bool clipToDotLimit(double& r1, double& c1, double& r2, double& c2) {
  if (!clipToRectangle(r1, c1, r2, c2, -kDotLimit, -kDotLimit, kDotLimit, kDotLimit)) return false;
  // Rounding may leave a cut end a hair beyond the limit.
  r1 = std::clamp(r1, -kDotLimit, kDotLimit);
  c1 = std::clamp(c1, -kDotLimit, kDotLimit);
  r2 = std::clamp(r2, -kDotLimit, kDotLimit);
  c2 = std::clamp(c2, -kDotLimit, kDotLimit);
  return true;
}

int16_t lowWord(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
int16_t highWord(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16); }

void raiseMaxUnitRow(BandState& run, double row) {
  // Written as a negation so that a NaN row is turned away as well.
  if (!(row > run.maxUnitRow)) return;
  run.maxUnitRow = static_cast<uint16_t>(std::min<double>(row, kLargestRow));
}

}  // namespace

// The segment is start + t x (dr, dc) with t from 0 to 1, and each edge narrows t0..t1. From
// (40000, 0) to (0, 40000) with limits of +-32000, the high row gives t0 = 0.2 and the high column
// t1 = 0.8, which leaves (32000, 8000) to (8000, 32000).
bool clipToRectangle(double& r1, double& c1, double& r2, double& c2, double rowLow,
                     double columnLow, double rowHigh, double columnHigh) {
  if (!std::isfinite(r1) || !std::isfinite(c1) || !std::isfinite(r2) || !std::isfinite(c2)) {
    return false;
  }
  const double dr = r2 - r1;
  const double dc = c2 - c1;
  double t0 = 0;
  double t1 = 1;
  // Keeps the part where p x t <= q.
  auto edge = [&](double p, double q) {
    // Parallel to this edge: the segment is wholly on one side of it, and dividing by p is
    // avoided.
    if (p == 0) return q >= 0;
    double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dr, r1 - rowLow) || !edge(dr, rowHigh - r1) || !edge(-dc, c1 - columnLow) ||
      !edge(dc, columnHigh - c1)) {
    return false;
  }
  const double startRow = r1;
  const double startColumn = c1;
  // An end that was not cut keeps its exact value instead of being recomputed with rounding.
  if (t1 < 1) {
    r2 = startRow + t1 * dr;
    c2 = startColumn + t1 * dc;
  }
  if (t0 > 0) {
    r1 = startRow + t0 * dr;
    c1 = startColumn + t0 * dc;
  }
  return true;
}

void updateQuadrant(const RunSettings& settings, PlotterState& state) {
  // In full integers: with 16-bit sums an RO angle near the ends of its
  // range wraps the sum negative and yields quadrant 0, which turns nothing
  // the same way twice.
  int sum =
      std::abs(static_cast<int>(settings.rotate)) + std::abs(static_cast<int>(state.rotationAngle));
  int16_t q = static_cast<int16_t>((sum / 90) % 4 + 1);
  // Zero counts as not negative: rotate -90 with angle 0 gives -2, while -90 with -90 gives 3.
  if ((settings.rotate < 0) != (state.rotationAngle < 0)) q = static_cast<int16_t>(-q);
  state.rotationQuadrant = q;
}

// Must match mapPoint. Quadrant 2 sends a direction (cos a, sin a) to (-sin a, cos a), which is a
// + pi / 2. The negative quadrants mirror, so a is subtracted; their constants include whole
// turns, as in -1, where pi - a has two turns added.
double mapAngle(int16_t quadrant, double a) {
  switch (quadrant) {
    case 2:
      return a + kPi / 2;
    case 3:
      return a + kPi;
    case 4:
      return a + 3 * kPi / 2;
    case -1:
      return 5 * kPi - a;
    case -2:
      return 9 * kPi / 2 - a;
    case -3:
      return 4 * kPi - a;
    case -4:
      return 7 * kPi / 2 - a;
    default:
      return a;
  }
}

int32_t patternStep(const RunSettings& settings, const PlotterState& state) {
  double step = state.patternLength * settings.dotsPerUnit * 3.0;
  // The negated test also catches NaN, and it comes before the cast, which is undefined for values
  // an int32_t cannot hold.
  if (!(step < kMaxPatternStep)) return kMaxPatternStep;
  return static_cast<int32_t>(step);
}

uint16_t unitAttr(const RunSettings& settings, const PlotterState& state) {
  // Step 3, pen index 1 and line type 0 give 3 x 64 + 8 = 200.
  int32_t sum = patternStep(settings, state) * 64 + state.penIndex * 8 + state.lineType;
  return static_cast<uint16_t>(sum);
}

void emitLine(UnitEmitter& e, double x1, double y1, double x2, double y2) {
  emitDotLine(e, dotPoint(e, x1, y1), dotPoint(e, x2, y2));
}

namespace {

// The line from `from` to `to` as the current unit with `attr`, cut to the
// dot words first; false when nothing of it is left.
inline bool setLineUnit(PlotUnit& u, uint16_t attr, DotPoint from, DotPoint to) {
  double r1 = from.row;
  double c1 = from.column;
  double r2 = to.row;
  double c2 = to.column;
  // One coordinate outside the word range is enough to cut the line: an end at 32767.9 is stored
  // as 32767, but one at 32768 brings the line back to 32000.
  if (!(fitsRowWord(r1) && fitsRowWord(c1) && fitsRowWord(r2) && fitsRowWord(c2))) {
    if (!clipToDotLimit(r1, c1, r2, c2)) return false;
  }
  u.attr = attr;
  u.row1 = static_cast<int16_t>(r1);
  u.col1 = static_cast<int16_t>(c1);
  u.row2 = static_cast<int16_t>(r2);
  u.col2 = static_cast<int16_t>(c2);
  return true;
}

}  // namespace

void emitDotLine(UnitEmitter& e, DotPoint from, DotPoint to) {
  PlotUnit& u = e.store.currentUnit;
  if (!setLineUnit(u, unitAttr(e.settings, e.state), from, to)) return;
  // u refers to the store's own register, so the rows are copied out before the store is passed to
  // appendUnit.
  const int16_t row1 = u.row1;
  const int16_t row2 = u.row2;
  appendUnit(e.store, bandOfRow(std::min(row1, row2), e.settings.bandHeight));
  raiseMaxUnitRow(e.run, std::max(row1, row2));
}

DotLineBatch::DotLineBatch(UnitEmitter& emitter)
    : emitter_(emitter),
      attr_(unitAttr(emitter.settings, emitter.state)),
      records_(unitRecords(emitter.store)),
      capacity_(emitter.store.unitCapacity()) {}

void DotLineBatch::emit(DotPoint from, DotPoint to) {
  UnitStore& store = emitter_.store;
  PlotUnit& u = store.currentUnit;
  if (!setLineUnit(u, attr_, from, to)) return;
  const int16_t row1 = u.row1;
  const int16_t row2 = u.row2;
  const int16_t band = bandOfRow(std::min(row1, row2), emitter_.settings.bandHeight);
  // Writing in place needs a valid band and a free record, so both are checked here for each line;
  // otherwise appendUnit decides.
  if (records_ != nullptr && band >= 0 && band < kBandCount && store.unitCount < capacity_) {
    appendUnitInPlace(store, records_, band);
  } else {
    appendUnit(store, band);
  }
  raiseMaxUnitRow(emitter_.run, std::max(row1, row2));
}

void emitArc(UnitEmitter& e, double cx, double cy, double radius, double startAngle,
             double endAngle) {
  const RunSettings& s = e.settings;
  // Room for both units is checked before the first is stored, so an angle unit is not left
  // without its header.
  if (e.store.unitCount + 2 > e.store.unitCapacity()) return;
  PlotPoint centre = mapPoint(e.state, cx, cy);
  const double a0 = mapAngle(e.state.rotationQuadrant, startAngle);
  const double a1 = mapAngle(e.state.rotationQuadrant, endAngle);
  const double row = rowDots(s, centre.x);
  const double column = columnDots(s, centre.y);
  // The radius is scaled without adjustX, which enters only where the rows reached are worked out
  // below.
  const double dots = radius * s.dotsPerUnit;
  if (!(withinDotLimit(row) && withinDotLimit(column) && withinDotLimit(dots))) return;
  const double angle0 = a0 * kAngleScale;
  const double angle1 = a1 * kAngleScale;
  if (!(fitsInt32(angle0) && fitsInt32(angle1))) return;

  const int32_t row0 = static_cast<int32_t>(row);
  const int32_t col0 = static_cast<int32_t>(column);
  const int32_t r = static_cast<int32_t>(dots);
  // Filed by the rows the drawn arc reaches: the rasteriser stretches the
  // radius by adjustX, and an arc filed by the bare radius would start
  // below its own top rows when the factor is above 1.
  const double reachAbove = std::max<double>(r, std::round(r * s.adjustX));
  const int16_t band =
      bandOfRow(static_cast<int32_t>(std::max(row0 - reachAbove, -32768.0)), s.bandHeight);

  PlotUnit& u = e.store.currentUnit;
  const int32_t A0 = static_cast<int32_t>(angle0);
  const int32_t A1 = static_cast<int32_t>(angle1);
  // Each scaled angle is split over two words: 62831853, for 2 pi, becomes low word -17171 and
  // high word 958.
  u.row1 = lowWord(A0);
  u.col1 = highWord(A0);
  u.row2 = lowWord(A1);
  u.col2 = highWord(A1);
  // The angle unit goes first because the newest unit heads its band's list: a reader then meets
  // the header, with the angles right after it.
  appendUnit(e.store, band);
  u.attr = static_cast<uint16_t>(unitAttr(s, e.state) + kArcFlag);
  u.row1 = static_cast<int16_t>(row0);
  u.row2 = static_cast<int16_t>(r);
  u.col1 = static_cast<int16_t>(col0);
  appendUnit(e.store, band);

  double reach;
  // With the larger end beyond 2 pi the full stretched radius counts: centre row 100, radius 100,
  // from pi to 3 pi reaches row 200. Otherwise the further of the two ends decides: from pi to 3
  // pi / 2 they lie at rows 0 and 100, so the reach is 100.
  if ((a1 > a0 && a1 > kTwoPi) || (a1 < a0 && a0 > kTwoPi)) {
    reach = row0 + std::round(r * s.adjustX);
  } else {
    reach = std::max(row0 + std::round(std::cos(a0) * r * s.adjustX),
                     row0 + std::round(std::cos(a1) * r * s.adjustX));
  }
  raiseMaxUnitRow(e.run, reach);
}

}  // namespace qorda

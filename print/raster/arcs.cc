#include "print/raster/arcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "print/raster/arc_table.h"
#include "print/raster/lines.h"

namespace qorda {
namespace {

constexpr double kPi = std::numbers::pi;

int32_t rnd(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

int32_t arcRowReach(const RunSettings& settings, int32_t R) { return rnd(R * settings.adjustX); }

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

  const int32_t startRow = rnd(std::cos(lowA) * R * r.settings.adjustX) + cr;
  const int32_t endRow = rnd(std::cos(highA) * R * r.settings.adjustX) + cr;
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
  ArcTable& table = r.arcs;
  BuildArcTable(table, R);
  const int32_t P1 = ArcPosition(table, theta1);
  const int32_t P2 = ArcPosition(table, theta2);
  const bool forward = theta2 > theta1;
  const int32_t step = forward ? 1 : -1;

  if (!r.settings.adjustUsed) {
    // Dot mode: the pattern advances once per position.
    for (int32_t p = P1; forward ? p <= P2 : p >= P2; p += step) {
      const ArcOffset d = ArcPoint(table, p);
      PlotPenDot(r, static_cast<int16_t>(cr + d.row), static_cast<int16_t>(cc + d.column),
                 a.pattern, a.pen, a.period);
    }
    return;
  }

  // Chord mode: runs of positions in one direction become one stretched
  // chord.  The pattern advances once per step of each chord, and a chord's
  // end dot is stepped again as the start of the next.
  auto chord = [&](ArcOffset from, ArcOffset to) {
    DrawLine(r, static_cast<int16_t>(rnd(from.row * r.settings.adjustX) + cr),
             static_cast<int16_t>(rnd(from.column * r.settings.adjustY) + cc),
             static_cast<int16_t>(rnd(to.row * r.settings.adjustX) + cr),
             static_cast<int16_t>(rnd(to.column * r.settings.adjustY) + cc), attr, false);
  };
  ArcOffset start = ArcPoint(table, P1);
  ArcOffset end = start;
  ArcOffset direction{0, 0};
  for (int32_t p = P1 + step; forward ? p <= P2 : p >= P2; p += step) {
    const ArcOffset pt = ArcPoint(table, p);
    const ArcOffset toPt{end.row - pt.row, end.column - pt.column};
    if (direction == ArcOffset{0, 0}) direction = toPt;
    if (toPt == direction) {
      end = pt;
    } else {
      chord(start, end);
      direction = toPt;
      start = end;
      end = pt;
    }
  }
  chord(start, end);
}

}  // namespace qorda

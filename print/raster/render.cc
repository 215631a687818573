#include "print/raster/render.h"

#include <algorithm>

#include "print/raster/arcs.h"
#include "print/raster/lines.h"
#include "print/store/plot_unit.h"

namespace qorda {

double storedAngle(int16_t lowWord, int16_t highWord) {
  const uint32_t bits = static_cast<uint32_t>(static_cast<uint16_t>(lowWord)) |
                        (static_cast<uint32_t>(static_cast<uint16_t>(highWord)) << 16);
  return static_cast<int32_t>(bits) / kAngleScale;
}

void RenderBand(Raster& r) {
  // A page longer than the table of band lists has no lists beyond it.
  const int lastList = std::min<int>(r.run.currentBand, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    BandWalk walk;
    walk.k = k;
    walk.previous = -1;
    walk.current = r.store.bandHeads[static_cast<size_t>(k)];
    while (walk.current != -1) {
      // Every element starts with a fresh pattern.
      r.phase = PatternPhase{};
      const PlotUnit& unit = readUnit(r.store, walk.current);
      walk.following = unit.next;
      if ((unit.attr & kArcFlag) == 0) {
        DrawLineUnit(r, walk);
      } else {
        DrawArcUnit(r, walk);
      }
      walk.current = walk.following;
    }
    if (stopRequested(r.keyboard)) return;
  }
}

void DrawLineUnit(Raster& r, BandWalk& walk) {
  const PlotUnit line = r.store.currentUnit;
  DrawLine(r, line.row1, line.col1, line.row2, line.col2, line.attr, true);
  // The same margin as DrawLine's: a line is walked once more in the band
  // after its last drawn band and taken out there.
  const int32_t before = r.run.FirstRow - kBandMargin;
  if (line.row1 < before && line.row2 < before) {
    UnlinkUnit(r, walk);
  } else {
    walk.previous = walk.current;
  }
}

void DrawArcUnit(Raster& r, BandWalk& walk) {
  const PlotUnit head = r.store.currentUnit;
  const uint16_t attributes = head.attr & 0x7FFF;
  const int32_t centreRow = head.row1;
  const int32_t centreColumn = head.col1;
  const int32_t radius = head.row2;
  const int32_t a = head.next;  // the angle unit

  const PlotUnit angles = readUnit(r.store, a);
  walk.following = angles.next;  // the walk goes on behind the angle unit
  const double first = storedAngle(angles.row1, angles.col1);
  const double second = storedAngle(angles.row2, angles.col2);

  DrawArc(r, centreRow, centreColumn, radius, first, second, attributes);

  // With adjustX above 1 a circle reaches further than its radius in rows;
  // it must stay in its list until its lowest row is drawn.
  const int32_t reach = std::max(radius, arcRowReach(r.settings, radius));
  if (centreRow + reach < r.run.FirstRow - kBandMargin) {
    UnlinkUnit(r, walk);  // both units: following already lies behind the angle unit
  } else {
    walk.previous = a;
  }
}

namespace {

void unlinkFromList(UnitStore& store, BandWalk& walk, int32_t& pendingUnits) {
  --pendingUnits;
  if (walk.previous == -1) {
    store.bandHeads[static_cast<size_t>(walk.k)] = walk.following;
  } else {
    readUnit(store, walk.previous);
    store.currentUnit.next = walk.following;
    writeUnit(store, walk.previous);
  }
}

}  // namespace

void UnlinkUnit(Raster& r, BandWalk& walk) { unlinkFromList(r.store, walk, r.run.pendingUnits); }

void WalkBand(UnitStore& store, const RunSettings& settings, int band, int32_t firstRow,
              int32_t& pendingUnits, std::vector<int32_t>& units) {
  const int32_t before = firstRow - kBandMargin;
  const int lastList = std::min(band, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    int32_t previous = -1;
    int32_t current = store.bandHeads[static_cast<size_t>(k)];
    while (current != -1) {
      const PlotUnit head = readUnit(store, current);
      int32_t following = head.next;
      int32_t last = current;  // the element's last unit
      bool finished;
      units.push_back(current);
      if ((head.attr & kArcFlag) == 0) {
        finished = head.row1 < before && head.row2 < before;
      } else {
        last = head.next;
        following = readUnit(store, last).next;
        units.push_back(last);
        const int32_t radius = head.row2;
        const int32_t reach = std::max(radius, arcRowReach(settings, radius));
        finished = head.row1 + reach < before;
      }
      if (finished) {
        --pendingUnits;
        if (previous == -1) {
          store.bandHeads[static_cast<size_t>(k)] = following;
        } else {
          writeNext(store, previous, following);
        }
      } else {
        previous = last;
      }
      current = following;
    }
  }
}

void DrawUnits(Raster& r, const UnitStore& store, const std::vector<int32_t>& units) {
  for (size_t i = 0; i < units.size(); ++i) {
    PlotUnit u;
    if (!peekUnit(store, units[i], u)) continue;
    r.phase = PatternPhase{};
    if ((u.attr & kArcFlag) == 0) {
      DrawLine(r, u.row1, u.col1, u.row2, u.col2, u.attr, true);
      continue;
    }
    PlotUnit angles;
    if (i + 1 >= units.size() || !peekUnit(store, units[++i], angles)) continue;
    DrawArc(r, u.row1, u.col1, u.row2, storedAngle(angles.row1, angles.col1),
            storedAngle(angles.row2, angles.col2), u.attr & 0x7FFF);
  }
}

}  // namespace qorda

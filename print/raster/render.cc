#include "print/raster/render.h"

#include <algorithm>

#include "print/raster/arcs.h"
#include "print/raster/lines.h"

namespace qorda {

double storedAngle(int16_t lowWord, int16_t highWord) {
  const uint32_t bits = static_cast<uint32_t>(static_cast<uint16_t>(lowWord)) |
                        (static_cast<uint32_t>(static_cast<uint16_t>(highWord)) << 16);
  return static_cast<int32_t>(bits) / 10000000.0;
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
              int32_t& pendingUnits, std::vector<DrawItem>& items) {
  const int32_t before = firstRow - kBandMargin;
  const int lastList = std::min(band, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    BandWalk walk;
    walk.k = k;
    walk.previous = -1;
    walk.current = store.bandHeads[static_cast<size_t>(k)];
    while (walk.current != -1) {
      const PlotUnit head = readUnit(store, walk.current);
      walk.following = head.next;
      DrawItem item{head.attr, head.row1, head.row2, head.col1, head.col2, {0, 0, 0, 0}};
      bool finished;
      if ((head.attr & kArcFlag) == 0) {
        finished = head.row1 < before && head.row2 < before;
        if (!finished) walk.previous = walk.current;
      } else {
        const int32_t a = head.next;
        const PlotUnit angles = readUnit(store, a);
        walk.following = angles.next;
        item.angles[0] = angles.row1;
        item.angles[1] = angles.col1;
        item.angles[2] = angles.row2;
        item.angles[3] = angles.col2;
        const int32_t radius = head.row2;
        const int32_t reach = std::max(radius, arcRowReach(settings, radius));
        finished = head.row1 + reach < before;
        if (!finished) walk.previous = a;
      }
      items.push_back(item);
      if (finished) unlinkFromList(store, walk, pendingUnits);
      walk.current = walk.following;
    }
  }
}

void DrawItems(Raster& r, const std::vector<DrawItem>& items) {
  for (const DrawItem& item : items) {
    r.phase = PatternPhase{};
    if ((item.attr & kArcFlag) == 0) {
      DrawLine(r, item.row1, item.col1, item.row2, item.col2, item.attr, true);
    } else {
      DrawArc(r, item.row1, item.col1, item.row2, storedAngle(item.angles[0], item.angles[1]),
              storedAngle(item.angles[2], item.angles[3]), item.attr & 0x7FFF);
    }
  }
}

}  // namespace qorda

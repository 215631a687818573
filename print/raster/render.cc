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

void BandWalker::load(int k, int band, int32_t firstRow) {
  loaded_[static_cast<size_t>(k)] = true;
  std::vector<Element>& list = lists_[static_cast<size_t>(k)];
  const int32_t height = settings_.bandHeight;
  for (int32_t current = store_.bandHeads[static_cast<size_t>(k)]; current != -1;) {
    const PlotUnit head = readUnit(store_, current);
    Element e{current, current, band};
    // The element leaves in the first band whose first row less the
    // margin lies beyond `reach`.
    int32_t reach;
    if ((head.attr & kArcFlag) == 0) {
      reach = std::max(head.row1, head.row2);
    } else {
      e.last = head.next;
      const int32_t radius = head.row2;
      reach = head.row1 + std::max(radius, arcRowReach(settings_, radius));
    }
    const int64_t beyond = int64_t{reach} + kBandMargin;
    if (beyond >= firstRow) e.doneBand = static_cast<int32_t>(beyond / height + 1);
    list.push_back(e);
    current = e.last == current ? head.next : readUnit(store_, e.last).next;
  }
}

void BandWalker::walk(int band, int32_t firstRow, std::vector<int32_t>& units) {
  const int lastList = std::min(band, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    if (!loaded_[static_cast<size_t>(k)]) load(k, band, firstRow);
    std::vector<Element>& list = lists_[static_cast<size_t>(k)];
    if (list.empty()) continue;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const Element e = list[i];
      units.push_back(e.first);
      if (e.last != e.first) units.push_back(e.last);
      if (e.doneBand > band) {
        list[kept++] = e;
        continue;
      }
      --pendingUnits_;
      const int32_t following = i + 1 < list.size() ? list[i + 1].first : -1;
      if (kept == 0) {
        store_.bandHeads[static_cast<size_t>(k)] = following;
      } else {
        writeNext(store_, list[kept - 1].last, following);
      }
    }
    list.resize(kept);
    // A list that has lost most of its elements gives its room back, so
    // the lists remembered never hold much more than their live elements.
    if (kept == 0) {
      std::vector<Element>().swap(list);
    } else if (kept < list.capacity() / 4) {
      list.shrink_to_fit();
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
    // An angle unit outside the store reads as the head itself, as the
    // current-unit register would give it.
    PlotUnit angles = u;
    if (i + 1 >= units.size()) continue;
    const int32_t a = units[++i];
    if (a >= 1 && a <= store.unitCapacity() && !peekUnit(store, a, angles)) continue;
    DrawArc(r, u.row1, u.col1, u.row2, storedAngle(angles.row1, angles.col1),
            storedAngle(angles.row2, angles.col2), u.attr & 0x7FFF);
  }
}

}  // namespace qorda

#include "print/raster/render.h"

#include <algorithm>
#include <thread>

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

namespace {

// Lists read from the store together, and how far ahead of its use a
// link rewrite or a drawn unit is fetched: enough reads in flight to hide
// the memory's latency.  Each list read ahead of its band is held that
// much longer, so few lists are read together.
constexpr int kListsReadTogether = 2;
constexpr size_t kFetchAhead = 16;

const uint8_t* recordOf(const uint8_t* records, int32_t n) {
  return records + static_cast<size_t>(n - 1) * kPlotUnitSize;
}

// Asks for unit n's record (both of the cache lines it may lie across).
void fetchRecord(const uint8_t* records, int32_t n, int32_t capacity) {
  if (n < 1 || n > capacity) return;
  const uint8_t* at = recordOf(records, n);
  __builtin_prefetch(at);
  __builtin_prefetch(at + kPlotUnitSize - 1);
}

}  // namespace

BandWalker::Element BandWalker::loadElement(int k, int32_t& current, PlotUnit& reg) {
  BandState bands;
  enterBand(bands, k, settings_.bandHeight);
  const int32_t capacity = store_.unitCapacity();
  // Unit n as readUnit gives it.
  auto read = [&](int32_t n) -> const PlotUnit& {
    if (records_ == nullptr) {
      reg = readUnit(store_, n);
    } else if (n >= 1 && n <= capacity) {
      reg = decodePlotUnitAt(recordOf(records_, n));
    }
    return reg;
  };
  const PlotUnit head = read(current);
  Element e{current, current, k};
  // The element leaves in the first band whose first row less the margin
  // lies beyond `reach`.
  int32_t reach;
  if ((head.attr & kArcFlag) == 0) {
    reach = std::max(head.row1, head.row2);
  } else {
    e.last = head.next;
    const int32_t radius = head.row2;
    reach = head.row1 + std::max(radius, arcRowReach(settings_, radius));
  }
  const int64_t beyond = int64_t{reach} + kBandMargin;
  if (beyond >= bands.FirstRow)
    e.doneBand = static_cast<int32_t>(beyond / settings_.bandHeight + 1);
  current = e.last == current ? head.next : read(e.last).next;
  return e;
}

void BandWalker::loadList(int k) {
  std::vector<Element>& list = lists_[static_cast<size_t>(k)];
  PlotUnit reg = store_.currentUnit;
  for (int32_t current = store_.bandHeads[static_cast<size_t>(k)]; current != -1;) {
    list.push_back(loadElement(k, current, reg));
  }
  list.shrink_to_fit();
}

void BandWalker::loadLists(int band) {
  struct Chase {
    int k;
    int32_t current;
    PlotUnit reg;
  };
  std::array<Chase, kListsReadTogether> chases;
  size_t count = 0;
  for (int k = band; k < std::min(band + kListsReadTogether, kBandCount); ++k) {
    if (loaded_[static_cast<size_t>(k)]) continue;
    loaded_[static_cast<size_t>(k)] = true;
    chases[count++] = Chase{k, store_.bandHeads[static_cast<size_t>(k)], store_.currentUnit};
  }
  if (records_ != nullptr && count > 1 && store_.unitCount >= threadsFrom_) {
    // The lists lie apart, and meanwhile the store changes only by the
    // drawing's reads: each list is read on a thread of its own.
    std::vector<std::thread> threads;
    for (size_t c = 1; c < count; ++c)
      threads.emplace_back([this, k = chases[c].k] { loadList(k); });
    loadList(chases[0].k);
    for (std::thread& t : threads) t.join();
    return;
  }
  const int32_t capacity = store_.unitCapacity();
  // One element of each list in turn: while one list's next unit comes
  // from memory, the others go on.
  while (count > 0) {
    for (size_t c = 0; c < count;) {
      Chase& chase = chases[c];
      if (chase.current == -1) {
        // Read ahead of its walk, a list holds no more room than it needs.
        lists_[static_cast<size_t>(chase.k)].shrink_to_fit();
        chase = chases[--count];
        continue;
      }
      lists_[static_cast<size_t>(chase.k)].push_back(
          loadElement(chase.k, chase.current, chase.reg));
      if (records_ != nullptr) fetchRecord(records_, chase.current, capacity);
      ++c;
    }
  }
}

void BandWalker::relink() {
  if (relinks_.empty()) return;
  uint8_t* records = unitRecords(store_);
  if (records == nullptr) {
    for (const Relink& r : relinks_) writeNext(store_, r.unit, r.next);
  } else {
    store_.writeFailed = false;
    const int32_t capacity = store_.unitCapacity();
    for (size_t i = 0; i < relinks_.size(); ++i) {
      if (i + kFetchAhead < relinks_.size()) {
        const int32_t ahead = relinks_[i + kFetchAhead].unit;
        if (ahead >= 1 && ahead <= capacity) {
          __builtin_prefetch(recordOf(records, ahead) + kNextOffset, 1);
        }
      }
      const Relink r = relinks_[i];
      // writeNext ignores numbers outside the store.
      if (r.unit < 1 || r.unit > capacity) continue;
      encodeNextAt(records + static_cast<size_t>(r.unit - 1) * kPlotUnitSize, r.next);
    }
  }
  relinks_.clear();
}

void BandWalker::walk(int band, std::vector<int32_t>& units, std::vector<size_t>* pieces,
                      size_t pieceNumbers) {
  records_ = unitRecords(store_);
  size_t nextPiece = units.size();
  // The lists are read in batches, so that each batch is read side by side.
  if (band < kBandCount && !loaded_[static_cast<size_t>(band)]) loadLists(band);
  const int lastList = std::min(band, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    std::vector<Element>& list = lists_[static_cast<size_t>(k)];
    if (list.empty()) continue;
    // Elements taken out one after another need one rewrite between them:
    // the link before the first (the list's head, or the last kept
    // element's link) to the element after the last.
    auto linkTo = [&](size_t kept, int32_t following) {
      if (kept == 0) {
        store_.bandHeads[static_cast<size_t>(k)] = following;
      } else {
        relinks_.push_back(Relink{list[kept - 1].last, following});
      }
    };
    size_t kept = 0;
    bool takenOut = false;  // since the last kept element
    for (size_t i = 0; i < list.size(); ++i) {
      const Element e = list[i];
      if (pieces != nullptr && units.size() >= nextPiece) {
        pieces->push_back(units.size());
        nextPiece = units.size() + pieceNumbers;
      }
      units.push_back(e.first);
      if (e.last != e.first) units.push_back(e.last);
      if (e.doneBand > band) {
        if (takenOut) linkTo(kept, e.first);
        takenOut = false;
        list[kept++] = e;
        continue;
      }
      --pendingUnits_;
      takenOut = true;
    }
    if (takenOut) linkTo(kept, -1);
    list.resize(kept);
    // A list that has lost most of its elements gives its room back, so
    // the lists remembered never hold much more than their live elements.
    if (kept == 0) {
      std::vector<Element>().swap(list);
    } else if (kept < list.capacity() / 4) {
      list.shrink_to_fit();
    }
  }
  relink();
}

void DrawUnits(Raster& r, const UnitStore& store, const std::vector<int32_t>& units) {
  DrawUnits(r, store, units.data(), units.size());
}

void DrawUnits(Raster& r, const UnitStore& store, const int32_t* units, size_t count) {
  const uint8_t* records = unitRecords(store);
  const int32_t capacity = store.unitCapacity();
  // As peekUnit, read in place where the store allows it.
  auto peek = [&](int32_t n, PlotUnit& u) {
    if (records == nullptr) return peekUnit(store, n, u);
    if (n < 1 || n > capacity) return false;
    decodeFieldsAt(recordOf(records, n), u);
    return true;
  };
  for (size_t i = 0; i < count; ++i) {
    if (records != nullptr && i + kFetchAhead < count) {
      fetchRecord(records, units[i + kFetchAhead], capacity);
    }
    PlotUnit u;
    if (!peek(units[i], u)) continue;
    r.phase = PatternPhase{};
    if ((u.attr & kArcFlag) == 0) {
      DrawLine(r, u.row1, u.col1, u.row2, u.col2, u.attr, true);
      continue;
    }
    // An angle unit outside the store reads as the head itself, as the
    // current-unit register would give it.
    PlotUnit angles = u;
    if (i + 1 >= count) continue;
    const int32_t a = units[++i];
    if (a >= 1 && a <= capacity && !peek(a, angles)) continue;
    DrawArc(r, u.row1, u.col1, u.row2, storedAngle(angles.row1, angles.col1),
            storedAngle(angles.row2, angles.col2), u.attr & 0x7FFF);
  }
}

}  // namespace qorda

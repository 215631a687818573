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

namespace {

// One element of a list as it lies in the store: its first unit (an arc's
// head), the angle unit of an arc, its last unit and the unit after it.
struct Element {
  PlotUnit head;
  PlotUnit angles;
  int32_t last = -1;
  int32_t following = -1;
};

// Element n in place; `withFollowing` also reads the link after it, which
// only a list that nothing relinks may be asked.  False when n cannot be
// read (outside the store).
bool peekElement(const UnitStore& store, int32_t n, bool withFollowing, Element& e) {
  if (!peekUnit(store, n, e.head)) return false;
  if ((e.head.attr & kArcFlag) == 0) {
    e.last = n;
    if (withFollowing && !peekNext(store, n, e.following)) e.following = -1;
    return true;
  }
  // An arc's head links to its angle unit; no relinking rewrites that link.
  peekNext(store, n, e.last);
  e.angles = e.head;
  if (!peekUnit(store, e.last, e.angles)) {
    // An angle unit outside the store reads as the head itself, as the
    // register would give it; nothing can follow it.
    e.following = -1;
    return true;
  }
  if (withFollowing && !peekNext(store, e.last, e.following)) e.following = -1;
  return true;
}

// The band whose walk of list k takes the element out: the first whose
// first row less the margin lies beyond the element's lowest row, or k for
// one that lies wholly before band k.  kBandCount for one that no band of
// the table takes out.
int32_t leavingBand(const RunSettings& settings, const PlotUnit& head, int k) {
  int32_t reach;
  if ((head.attr & kArcFlag) == 0) {
    reach = std::max(head.row1, head.row2);
  } else {
    const int32_t radius = head.row2;
    reach = head.row1 + std::max(radius, arcRowReach(settings, radius));
  }
  const int64_t beyond = int64_t{reach} + kBandMargin;
  const int64_t height = settings.bandHeight;
  if (beyond < k * height) return k;
  return static_cast<int32_t>(std::min<int64_t>(beyond / height + 1, kBandCount));
}

// A difference of two unit numbers as the far blocks hold it: zigzag, then
// seven bits a byte, lowest first, the top bit set on all bytes but the
// last.  Returns the bytes written.
size_t writeDifference(int32_t difference, uint8_t* bytes) {
  uint32_t z = (static_cast<uint32_t>(difference) << 1) ^ static_cast<uint32_t>(difference >> 31);
  size_t size = 0;
  for (; z >= 0x80; z >>= 7) bytes[size++] = static_cast<uint8_t>(z | 0x80);
  bytes[size++] = static_cast<uint8_t>(z);
  return size;
}

int32_t readDifference(const uint8_t* bytes, size_t& at) {
  uint32_t z = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = bytes[at++];
    z |= static_cast<uint32_t>(b & 0x7F) << shift;
    if (b < 0x80) break;
  }
  return static_cast<int32_t>((z >> 1) ^ (0u - (z & 1)));
}

void drawElement(Raster& r, const Element& e) {
  r.phase = PatternPhase{};
  const PlotUnit& u = e.head;
  if ((u.attr & kArcFlag) == 0) {
    DrawLine(r, u.row1, u.col1, u.row2, u.col2, u.attr, true);
  } else {
    DrawArc(r, u.row1, u.col1, u.row2, storedAngle(e.angles.row1, e.angles.col1),
            storedAngle(e.angles.row2, e.angles.col2), u.attr & 0x7FFF);
  }
}

}  // namespace

PageLists::PageLists(UnitStore& store, const RunSettings& settings, int lastBand,
                     int32_t pendingUnits, size_t farRoom)
    : store_(store),
      settings_(settings),
      lastBand_(lastBand),
      pending_(pendingUnits),
      farRoom_(farRoom) {
  reach_.fill(-1);
}

PageLists::~PageLists() {
  for (int k = 0; k < kBandCount; ++k) dropFar(k);
}

int32_t PageLists::enter(int band) {
  if (band >= kBandCount) return pending_;  // no list of its own; nothing leaves in its walk
  const size_t k = static_cast<size_t>(band);
  Far& far = far_[k];
  const size_t heldBefore = held_;
  for (int32_t n = store_.bandHeads[k]; n != -1;) {
    Element e;
    if (!peekElement(store_, n, true, e)) break;
    const int32_t leaving = leavingBand(settings_, e.head, band);
    reach_[k] = std::max(reach_[k], leaving);
    ++leaving_[static_cast<size_t>(leaving)];
    if (leaving > band + 1 && !whole_[k]) {
      const size_t d = static_cast<size_t>(leaving - band - 2);
      if (far.size() <= d) far.resize(d + 1, nullptr);
      FarBlock*& bucket = far[d];
      uint8_t bytes[5];
      size_t size = writeDifference(n - (bucket ? bucket->last : 0), bytes);
      if (bucket == nullptr || bucket->used + size > bucket->bytes.size()) {
        if (held_ + sizeof(FarBlock) > farRoom_) {
          // No room: every band this list reaches walks it whole.
          dropFar(band);
          whole_[k] = true;
        } else {
          bucket = new FarBlock{bucket, 0, 0, {}};
          held_ += sizeof(FarBlock);
          size = writeDifference(n, bytes);
        }
      }
      if (!whole_[k]) {
        std::copy(bytes, bytes + size, bucket->bytes.begin() + bucket->used);
        bucket->used = static_cast<uint16_t>(bucket->used + size);
        bucket->last = n;
      }
    }
    n = e.following;
  }
  lastHeld_ = held_ - std::min(held_, heldBefore);
  pending_ -= leaving_[k];
  return pending_;
}

void PageLists::dropBucket(FarBlock*& bucket) {
  while (bucket != nullptr) {
    FarBlock* next = bucket->next;
    delete bucket;
    held_ -= sizeof(FarBlock);
    bucket = next;
  }
}

void PageLists::dropFar(int k) {
  Far& far = far_[static_cast<size_t>(k)];
  for (FarBlock*& bucket : far) dropBucket(bucket);
  Far().swap(far);
}

void PageLists::draw(Raster& r) const {
  const int band = r.run.currentBand;
  const int lastList = std::min(band, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (reach_[i] < band) continue;
    Element e;
    if (k + 1 >= band || whole_[i]) {
      for (int32_t n = store_.bandHeads[i]; n != -1; n = e.following) {
        if (!peekElement(store_, n, true, e)) break;
        if (leavingBand(settings_, e.head, k) >= band) drawElement(r, e);
      }
      continue;
    }
    // The list may be relinked meanwhile: its far elements are read without
    // their links.
    const Far& far = far_[i];
    for (size_t d = static_cast<size_t>(band - k - 2); d < far.size(); ++d) {
      for (const FarBlock* block = far[d]; block != nullptr; block = block->next) {
        int32_t n = 0;
        for (size_t at = 0; at < block->used;) {
          n += readDifference(block->bytes.data(), at);
          if (peekElement(store_, n, false, e)) drawElement(r, e);
        }
      }
    }
  }
}

void PageLists::leave(int band) {
  const int lastList = std::min(band, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    const size_t i = static_cast<size_t>(k);
    // The bands after this one walk the list's links only when it is walked
    // whole and reaches them.
    const bool linksDone = whole_[i] ? reach_[i] <= band : k + 1 <= band;
    if (linksDone && !relinked_[i]) relink(k, lastBand_);
    Far& far = far_[i];
    if (far.empty()) continue;
    if (reach_[i] <= band) {
      dropFar(k);
    } else if (band >= k + 2) {
      // Taken out in this band's walk: no later band reads them.
      dropBucket(far[static_cast<size_t>(band - k - 2)]);
    }
  }
}

void PageLists::finish(int band) {
  const int lastList = std::min(band, kBandCount - 1);
  for (int k = 0; k <= lastList; ++k) {
    if (!relinked_[static_cast<size_t>(k)]) relink(k, band);
  }
  for (int k = 0; k < kBandCount; ++k) dropFar(k);
}

void PageLists::relink(int k, int walkedThrough) {
  const size_t i = static_cast<size_t>(k);
  relinked_[i] = true;
  // RenderBand's walks leave each element linked to the first element after
  // it that left no earlier than it (elements that stay leave last), and
  // the list headed by the first that stays.  A stack of the elements still
  // waiting for theirs, latest leaving at the bottom, finds them in one walk.
  constexpr int32_t kStays = kBandCount + 1;
  struct Waiting {
    int32_t last;
    int32_t following;  // its link as filed
    int32_t leaving;
  };
  std::vector<Waiting> waiting;
  int32_t head = -1;
  auto link = [&](const Waiting& w, int32_t to) {
    if (w.following != to) writeNext(store_, w.last, to);
  };
  for (int32_t n = store_.bandHeads[i]; n != -1;) {
    Element e;
    if (!peekElement(store_, n, true, e)) break;
    int32_t leaving = leavingBand(settings_, e.head, k);
    if (leaving > walkedThrough) leaving = kStays;
    while (!waiting.empty() && waiting.back().leaving <= leaving) {
      link(waiting.back(), n);
      waiting.pop_back();
    }
    if (leaving == kStays && head == -1) head = n;
    waiting.push_back({e.last, e.following, leaving});
    n = e.following;
  }
  for (const Waiting& w : waiting) link(w, -1);
  store_.bandHeads[i] = head;
}

}  // namespace qorda

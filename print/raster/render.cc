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

// How far ahead of its use a drawn unit is fetched: enough reads in
// flight to hide the memory's latency.
constexpr size_t kFetchAhead = 16;
// How far below the walk a descending walk asks for the store's records.
constexpr int32_t kStreamAhead = 64;

// The store as the page's lists read it: its records where they lie when
// it holds them so, else through peekUnit and peekNext.
class InPlace {
 public:
  explicit InPlace(const UnitStore& store)
      : store_(store), records_(unitRecords(store)), capacity_(store.unitCapacity()) {}

  bool fields(int32_t n, PlotUnit& u) const {
    if (records_ == nullptr) return peekUnit(store_, n, u);
    if (n < 1 || n > capacity_) return false;
    decodeFieldsAt(at(n), u);
    return true;
  }
  bool next(int32_t n, int32_t& next) const {
    if (records_ == nullptr) return peekNext(store_, n, next);
    if (n < 1 || n > capacity_) return false;
    next = decodeNextAt(at(n));
    return true;
  }
  bool holds(int32_t n) const { return n >= 1 && n <= capacity_; }
  // Asks for unit n's record (both of the cache lines it may lie across).
  // Any n may be asked for: a fetch outside the records reads nothing and
  // cannot fail.  The address is reckoned as a number, and not tested
  // against the store's range, since a test beside it lets the compiler
  // leave the fetch out.
  void fetch(int32_t n) const {
    if (records_ == nullptr) return;
    const uintptr_t at = reinterpret_cast<uintptr_t>(records_) +
                         uintptr_t{static_cast<uint32_t>(n - 1)} * kPlotUnitSize;
    __builtin_prefetch(reinterpret_cast<const void*>(at));
    __builtin_prefetch(reinterpret_cast<const void*>(at + kPlotUnitSize - 1));
  }
  // Asks for the cache line of unit n's first byte alone.
  void fetchByte(int32_t n) const {
    if (records_ == nullptr) return;
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(records_) +
                                      uintptr_t{static_cast<uint32_t>(n - 1)} * kPlotUnitSize));
  }

 private:
  const uint8_t* at(int32_t n) const {
    return records_ + static_cast<size_t>(n - 1) * kPlotUnitSize;
  }
  const UnitStore& store_;
  const uint8_t* records_;
  int32_t capacity_;
};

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
bool peekElement(const InPlace& store, int32_t n, bool withFollowing, Element& e) {
  if (!store.fields(n, e.head)) return false;
  if ((e.head.attr & kArcFlag) == 0) {
    e.last = n;
    if (withFollowing && !store.next(n, e.following)) e.following = -1;
    return true;
  }
  // An arc's head links to its angle unit; no relinking rewrites that link.
  store.next(n, e.last);
  e.angles = e.head;
  if (!store.fields(e.last, e.angles)) {
    // An angle unit outside the store reads as the head itself, as the
    // register would give it; nothing can follow it.
    e.following = -1;
    return true;
  }
  if (withFollowing && !store.next(e.last, e.following)) e.following = -1;
  return true;
}

// Several lists walked at once, each element in its list's order and all
// of them together from the highest unit number down.  The lists are filed
// newest first and no walk links an element to a later one, so the store
// is read from its end toward its start, the order memory streams in,
// instead of link after link.  The unit each list reaches next is kept in
// a small table by number; a list whose link does not lie below its
// element, or leads where another list goes, is walked on along its links
// after the others.  visit(j, n, e) for element n of list j (the index
// into `heads`), read with the link after it.
class DescendingWalk {
 public:
  static constexpr size_t kMostLists = 256;

  template <typename Visit>
  static void walk(const InPlace& store, const int32_t* heads, size_t count, Visit&& visit) {
    DescendingWalk w(store);
    int32_t top = 0;
    for (size_t j = 0; j < count; ++j) {
      if (store.holds(heads[j])) top = std::max(top, heads[j]);
    }
    for (size_t j = 0; j < count; ++j) w.reach(j, heads[j], top + 1);
    Element e;
    for (int32_t n = top; n >= 1 && w.live_ > 0; --n) {
      // One fetch for every 4 records, 56 bytes: every cache line gets one.
      if ((n & 3) == 0) store.fetchByte(n - kStreamAhead);
      const size_t slot = w.find(n);
      if (slot == kNone) continue;
      const size_t j = w.table_[slot].list;
      w.erase(slot);
      if (!peekElement(store, n, true, e)) continue;  // as a walk along the links ends
      visit(j, n, e);
      w.reach(j, e.following, n);
    }
    for (const Aside& a : w.aside_) {
      for (int32_t n = a.n; n != -1; n = e.following) {
        if (!peekElement(store, n, true, e)) break;
        visit(a.list, n, e);
      }
    }
  }

 private:
  static constexpr size_t kSlots = 1024;  // a power of two, four times kMostLists
  static constexpr size_t kNone = kSlots;
  static_assert(kMostLists >= static_cast<size_t>(kBandCount));
  struct Slot {
    int32_t unit = 0;  // 0: empty
    uint32_t list = 0;
  };
  struct Aside {
    size_t list;
    int32_t n;
  };

  explicit DescendingWalk(const InPlace& store) : store_(store) {}

  static size_t home(int32_t n) { return static_cast<size_t>(n) & (kSlots - 1); }

  size_t find(int32_t n) const {
    for (size_t s = home(n);; s = (s + 1) & (kSlots - 1)) {
      if (table_[s].unit == n) return s;
      if (table_[s].unit == 0) return kNone;
    }
  }

  // List j reaches unit n next, the walk standing below `below`.
  void reach(size_t j, int32_t n, int32_t below) {
    // A unit outside the store ends the list, as it ends a walk along the
    // links.
    if (!store_.holds(n)) return;
    size_t s = home(n);
    for (; table_[s].unit != 0; s = (s + 1) & (kSlots - 1)) {
      if (table_[s].unit == n) break;
    }
    if (n >= below || table_[s].unit == n) {
      aside_.push_back({j, n});
      return;
    }
    table_[s] = {n, static_cast<uint32_t>(j)};
    ++live_;
  }

  // Linear probing's deletion: entries after the slot move back into it
  // unless they already stand at or after their home.
  void erase(size_t s) {
    --live_;
    for (size_t t = s;;) {
      table_[s].unit = 0;
      for (;;) {
        t = (t + 1) & (kSlots - 1);
        if (table_[t].unit == 0) return;
        const size_t h = home(table_[t].unit);
        const bool stays = s <= t ? (s < h && h <= t) : (s < h || h <= t);
        if (!stays) break;
      }
      table_[s] = table_[t];
      s = t;
    }
  }

  const InPlace& store_;
  std::array<Slot, kSlots> table_{};
  size_t live_ = 0;
  std::vector<Aside> aside_;
};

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
                     int32_t pendingUnits, size_t farRoom, int32_t pieceElements,
                     int32_t threadsFrom)
    : store_(store),
      settings_(settings),
      lastBand_(lastBand),
      pending_(pendingUnits),
      farRoom_(farRoom),
      pieceElements_(std::max(pieceElements, 1)),
      segment_(std::max(pieceElements_ / kChainsTogether, 1)),
      threadsFrom_(threadsFrom),
      poolBlocks_(farRoom / sizeof(FarBlock)),
      // Left unwritten: only the blocks taken take memory.
      pool_(new FarBlock[poolBlocks_]) {
  reach_.fill(-1);
}

PageLists::~PageLists() {
  if (relinker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(relinkMutex_);
      relinkDone_ = true;
    }
    relinkQueued_.notify_all();
    relinker_.join();
  }
  for (int k = 0; k < kBandCount; ++k) dropFar(k, held_);
}

int32_t PageLists::enter(int band) {
  if (band >= kBandCount) return pending_;  // no list of its own; nothing leaves in its walk
  if (!walked_[static_cast<size_t>(band)]) walkLists(band);
  pending_ -= leaving_[static_cast<size_t>(band)];
  return pending_;
}

void PageLists::walkLists(int band) {
  std::array<int, kListsWalkedTogether> lists;
  size_t count = 0;
  // Band 0 waits for its walk, and the band loop hands in no band during
  // one: the first walks are short (2 lists, then 4), so that the bands
  // handed in before keep the workers drawing meanwhile.
  const int together = std::clamp(2 * band, kListsWalkedFirst, kListsWalkedTogether);
  const int last = std::min({band + together - 1, lastBand_, kBandCount - 1});
  for (int k = band; k <= last; ++k) {
    if (walked_[static_cast<size_t>(k)]) continue;
    walked_[static_cast<size_t>(k)] = true;
    lists[count++] = k;
  }
  if (count == 0) return;
  // Each list walked gets an equal share of the room left, so that the
  // lists can be walked at once.
  const size_t share = (farRoom_ - std::min(farRoom_, held_)) / count;
  std::array<Walk, kListsWalkedTogether> walks;
  const size_t groups = unitRecords(store_) != nullptr && store_.unitCount >= threadsFrom_
                            ? std::min<size_t>(count, kWalkThreads)
                            : 1;
  // The lists in groups of consecutive ones, each group walked together.
  auto group = [&](size_t g) {
    const size_t from = count * g / groups;
    const size_t to = count * (g + 1) / groups;
    walkGroup(lists.data() + from, to - from, share, walks.data() + from);
  };
  if (groups > 1) {
    // Meanwhile the store changes only by the drawing's reads: each group
    // is walked on a thread of its own, so that their reads wait for
    // memory together.
    std::vector<std::thread> threads;
    for (size_t g = 1; g < groups; ++g) threads.emplace_back(group, g);
    group(0);
    for (std::thread& t : threads) t.join();
  } else {
    group(0);
  }
  size_t added = 0;
  for (size_t c = 0; c < count; ++c) {
    Walk& walk = walks[c];
    const size_t i = static_cast<size_t>(lists[c]);
    for (size_t d = 0; d < leaving_.size(); ++d) leaving_[d] += walk.leaving[d];
    added += walk.held;
    elements_[i] = walk.elements;
    reach_[i] = walk.reach;
    starts_[i] = std::move(walk.starts);
  }
  held_ += added;
  lastHeld_ = added / count;
}

void PageLists::walkGroup(const int* lists, size_t count, size_t room, Walk* walks) {
  const InPlace store(store_);
  std::array<int32_t, kListsWalkedTogether> heads{};
  for (size_t c = 0; c < count; ++c) heads[c] = store_.bandHeads[static_cast<size_t>(lists[c])];
  DescendingWalk::walk(store, heads.data(), count, [&](size_t c, int32_t n, const Element& e) {
    const int k = lists[c];
    Walk& walk = walks[c];
    if (walk.elements++ % segment_ == 0) walk.starts.push_back(n);
    const int32_t leaving = leavingBand(settings_, e.head, k);
    walk.reach = std::max(walk.reach, leaving);
    ++walk.leaving[static_cast<size_t>(leaving)];
    // A line sets no dot in the band whose walk takes it out: the band's
    // rows begin beyond its rows and its pen.  So a line is drawn through
    // the band before, an arc through that band too, as RenderBand draws it.
    const bool arc = (e.head.attr & kArcFlag) != 0;
    const int32_t drawnThrough = arc ? leaving : leaving - 1;
    if (drawnThrough > k) keepFar(k, n, drawnThrough, room, walk.held);
  });
  for (size_t c = 0; c < count; ++c) walks[c].starts.shrink_to_fit();
}

void PageLists::keepFar(int k, int32_t n, int32_t drawnThrough, size_t room, size_t& held) {
  const size_t i = static_cast<size_t>(k);
  if (whole_[i]) return;
  Far& far = far_[i];
  const size_t d = static_cast<size_t>(drawnThrough - k - 1);
  if (far.buckets.size() <= d) {
    far.buckets.resize(d + 1, nullptr);
    far.counts.resize(d + 1, 0);
  }
  FarBlock*& bucket = far.buckets[d];
  uint8_t bytes[5];
  size_t size = writeDifference(n - (bucket ? bucket->last : 0), bytes);
  if (bucket == nullptr || bucket->used + size > bucket->bytes.size()) {
    FarBlock* block = held + sizeof(FarBlock) > room ? nullptr : takeBlock();
    if (block == nullptr) {
      // No room: every band this list reaches walks it whole.
      dropFar(k, held);
      whole_[i] = true;
      return;
    }
    block->next = bucket;
    block->used = 0;
    block->last = 0;
    bucket = block;
    held += sizeof(FarBlock);
    size = writeDifference(n, bytes);
  }
  std::copy(bytes, bytes + size, bucket->bytes.begin() + bucket->used);
  bucket->used = static_cast<uint16_t>(bucket->used + size);
  bucket->last = n;
  ++far.counts[d];
}

PageLists::FarBlock* PageLists::takeBlock() {
  std::lock_guard<std::mutex> lock(poolMutex_);
  if (freeBlocks_ != nullptr) {
    FarBlock* block = freeBlocks_;
    freeBlocks_ = block->next;
    return block;
  }
  return freshBlocks_ < poolBlocks_ ? &pool_[freshBlocks_++] : nullptr;
}

void PageLists::giveBlock(FarBlock* block) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  block->next = freeBlocks_;
  freeBlocks_ = block;
}

void PageLists::dropBucket(FarBlock*& bucket, size_t& held) {
  while (bucket != nullptr) {
    FarBlock* next = bucket->next;
    giveBlock(bucket);
    held -= sizeof(FarBlock);
    bucket = next;
  }
}

void PageLists::dropFar(int k, size_t& held) {
  Far& far = far_[static_cast<size_t>(k)];
  for (FarBlock*& bucket : far.buckets) dropBucket(bucket, held);
  std::vector<FarBlock*>().swap(far.buckets);
  std::vector<int32_t>().swap(far.counts);
}

void PageLists::tasks(int band, std::vector<Task>& tasks, std::vector<size_t>& pieces) const {
  const int lastList = std::min(band, kBandCount - 1);
  int64_t inPiece = 0;
  auto add = [&](Task t, int64_t elements) {
    if (tasks.empty() || inPiece >= pieceElements_) {
      pieces.push_back(tasks.size());
      inPiece = 0;
    }
    tasks.push_back(t);
    inPiece += elements;
  };
  for (int k = 0; k <= lastList; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (reach_[i] < band) continue;
    if (k == band || whole_[i]) {
      const std::vector<int32_t>& starts = starts_[i];
      for (size_t s = 0; s < starts.size(); ++s) {
        const bool last = s + 1 == starts.size();
        add(Task{k, starts[s], last ? -1 : segment_},
            last ? elements_[i] - static_cast<int32_t>(s) * segment_ : segment_);
      }
      continue;
    }
    const Far& far = far_[i];
    int64_t elements = 0;
    for (size_t d = static_cast<size_t>(band - k - 1); d < far.counts.size(); ++d) {
      elements += far.counts[d];
    }
    if (elements > 0) add(Task{k, kFar, 0}, elements);
  }
}

void PageLists::draw(Raster& r, const Task* tasks, size_t count) const {
  // The chains are walked a few side by side, one element of each in
  // turn, each fetched while the others are drawn.
  struct Chain {
    int k;
    int32_t n;
    int32_t left;  // elements still to walk; -1: to the end of the list
  };
  const InPlace store(store_);
  const int band = r.run.currentBand;
  std::array<Chain, kChainsTogether> chains;
  size_t walking = 0;
  size_t next = 0;
  auto takeUp = [&] {
    for (; walking < chains.size() && next < count; ++next) {
      const Task& t = tasks[next];
      if (t.from == kFar) {
        drawFar(r, t.list);
      } else {
        chains[walking++] = Chain{t.list, t.from, t.count};
        store.fetch(t.from);
      }
    }
  };
  takeUp();
  while (walking > 0) {
    for (size_t c = 0; c < walking;) {
      Chain& chain = chains[c];
      Element e;
      if (chain.n == -1 || chain.left == 0 || !peekElement(store, chain.n, true, e)) {
        chain = chains[--walking];
        takeUp();
        continue;
      }
      store.fetch(e.following);
      if (leavingBand(settings_, e.head, chain.k) >= band) drawElement(r, e);
      chain.n = e.following;
      if (chain.left > 0) --chain.left;
      ++c;
    }
  }
}

void PageLists::draw(Raster& r) const {
  std::vector<Task> all;
  std::vector<size_t> pieces;
  tasks(r.run.currentBand, all, pieces);
  draw(r, all.data(), all.size());
}

void PageLists::drawFar(Raster& r, int k) const {
  // The list may be relinked meanwhile: its far elements are read without
  // their links.
  const InPlace store(store_);
  const Far& far = far_[static_cast<size_t>(k)];
  const int band = r.run.currentBand;
  std::array<int32_t, kFarBlock> units;  // a block's numbers, decoded
  Element e;
  for (size_t d = static_cast<size_t>(band - k - 1); d < far.buckets.size(); ++d) {
    for (const FarBlock* block = far.buckets[d]; block != nullptr; block = block->next) {
      size_t count = 0;
      int32_t n = 0;
      for (size_t at = 0; at < block->used;) {
        n += readDifference(block->bytes.data(), at);
        units[count++] = n;
      }
      for (size_t j = 0; j < count; ++j) {
        if (j + kFetchAhead < count) store.fetch(units[j + kFetchAhead]);
        if (peekElement(store, units[j], false, e)) drawElement(r, e);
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
    const bool linksDone = whole_[i] ? reach_[i] <= band : k <= band;
    if (linksDone && walked_[i] && !due_[i]) {
      due_[i] = true;
      if (!keepLinks_) dueLists_.push_back(Relink{k, lastBand_});
      std::vector<int32_t>().swap(starts_[i]);
    }
    Far& far = far_[i];
    if (far.buckets.empty()) continue;
    if (reach_[i] <= band) {
      dropFar(k, held_);
    } else if (band >= k + 1) {
      // Drawn through this band: no later band reads them.
      const size_t d = static_cast<size_t>(band - k - 1);
      dropBucket(far.buckets[d], held_);
      far.counts[d] = 0;
    }
  }
  if (dueLists_.size() >= static_cast<size_t>(kListsRelinkedTogether)) {
    relinkAside(std::move(dueLists_));
    dueLists_.clear();
  }
}

void PageLists::relinkAside(std::vector<Relink> lists) {
  if (!relinker_.joinable()) {
    relinker_ = std::thread([this] {
      for (;;) {
        std::vector<Relink> batch;
        {
          std::unique_lock<std::mutex> lock(relinkMutex_);
          relinkQueued_.wait(lock, [&] { return relinkDone_ || !relinkQueue_.empty(); });
          if (relinkQueue_.empty()) return;
          batch = std::move(relinkQueue_.front());
          relinkQueue_.pop_front();
        }
        relink(batch);
      }
    });
  }
  {
    std::lock_guard<std::mutex> lock(relinkMutex_);
    relinkQueue_.push_back(std::move(lists));
  }
  relinkQueued_.notify_one();
}

void PageLists::finish(int band) {
  const int lastList = std::min(band, kBandCount - 1);
  std::vector<Relink> lists = std::move(dueLists_);
  dueLists_.clear();
  // What was due stays as the page's last band leaves it; the rest as
  // `band` leaves it.
  for (int k = 0; k <= lastList; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (walked_[i] && !due_[i]) {
      due_[i] = true;
      if (!keepLinks_) lists.push_back(Relink{k, band});
    }
  }
  if (relinker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(relinkMutex_);
      relinkDone_ = true;
    }
    relinkQueued_.notify_all();
  }
  if (unitRecords(store_) == nullptr) {
    if (relinker_.joinable()) relinker_.join();
    relinkSideBySide(lists);
  } else {
    // Links written where they lie, beside what the relinking thread still
    // has in hand: no two lists share a unit.
    relinkSideBySide(lists);
    if (relinker_.joinable()) relinker_.join();
  }
  for (int k = 0; k < kBandCount; ++k) dropFar(k, held_);
}

void PageLists::relinkSideBySide(const std::vector<Relink>& lists) {
  const size_t groups = unitRecords(store_) != nullptr && store_.unitCount >= threadsFrom_
                            ? std::min<size_t>(lists.size(), kWalkThreads)
                            : 1;
  if (groups <= 1) {
    relink(lists);
    return;
  }
  // The lists share no unit, and their links are written where they lie.
  auto group = [&lists, groups](size_t g) {
    return std::vector<Relink>(
        lists.begin() + static_cast<ptrdiff_t>(lists.size() * g / groups),
        lists.begin() + static_cast<ptrdiff_t>(lists.size() * (g + 1) / groups));
  };
  std::vector<std::thread> threads;
  for (size_t g = 1; g < groups; ++g) threads.emplace_back([this, &group, g] { relink(group(g)); });
  relink(group(0));
  for (std::thread& t : threads) t.join();
}

void PageLists::relink(const std::vector<Relink>& lists) {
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
  struct Chase {
    int k;
    int32_t head;
    int through;
    std::vector<Waiting> waiting;
  };
  const InPlace store(store_);
  uint8_t* records = unitRecords(store_);
  const int32_t capacity = store_.unitCapacity();
  auto link = [&](const Waiting& w, int32_t to) {
    if (w.following == to) return;
    if (records == nullptr) {
      writeNext(store_, w.last, to);
    } else if (w.last >= 1 && w.last <= capacity) {
      // A link written in place is no move and cannot fail.
      encodeNextAt(records + static_cast<size_t>(w.last - 1) * kPlotUnitSize, to);
    }
  };
  for (size_t first = 0; first < lists.size(); first += DescendingWalk::kMostLists) {
    const size_t count = std::min(lists.size() - first, DescendingWalk::kMostLists);
    std::vector<Chase> chases;
    std::vector<int32_t> heads;
    for (size_t j = first; j < first + count; ++j) {
      const int k = lists[j].list;
      chases.push_back(Chase{k, -1, lists[j].walkedThrough, {}});
      heads.push_back(store_.bandHeads[static_cast<size_t>(k)]);
    }
    // Each link written belongs to an element the walk has passed, and
    // each link read to the element in hand.
    DescendingWalk::walk(store, heads.data(), count, [&](size_t j, int32_t n, const Element& e) {
      Chase& chase = chases[j];
      int32_t leaving = leavingBand(settings_, e.head, chase.k);
      if (leaving > chase.through) leaving = kStays;
      while (!chase.waiting.empty() && chase.waiting.back().leaving <= leaving) {
        link(chase.waiting.back(), n);
        chase.waiting.pop_back();
      }
      if (leaving == kStays && chase.head == -1) chase.head = n;
      chase.waiting.push_back({e.last, e.following, leaving});
    });
    for (const Chase& chase : chases) {
      for (const Waiting& w : chase.waiting) link(w, -1);
      store_.bandHeads[static_cast<size_t>(chase.k)] = chase.head;
    }
  }
}

}  // namespace qorda

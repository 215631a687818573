// The band rendering pass: for the current band, walks every band list up
// to it, draws each stored element that can reach the band and takes out
// of its list each element that lies wholly before it.  Elements never move
// between lists; each stays under the band it was filed in until finished.
#ifndef QORDA_PRINT_RASTER_RENDER_H_
#define QORDA_PRINT_RASTER_RENDER_H_

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "print/raster/raster.h"

namespace qorda {

// Draws band currentBand into the band buffer, which the band loop has
// cleared, with FirstRow and LastRow set.  Counts pendingUnits down for each
// element taken out.  Returns early when the stop key is pressed between
// two lists.
void RenderBand(Raster& r);

// Where one walk of a band list stands: list k, its current element, the
// unit that follows the element, and the unit before it (-1 while the
// element is the list's first).
struct BandWalk {
  int k = 0;
  int32_t current = -1;
  int32_t following = -1;
  int32_t previous = -1;
};

// Inner steps of the walk, with the element's first unit in currentUnit.
void DrawLineUnit(Raster& r, BandWalk& walk);
void DrawArcUnit(Raster& r, BandWalk& walk);
void UnlinkUnit(Raster& r, BandWalk& walk);

// The band lists of one page shared by the threads that draw its bands.
// While such a page is drawn nothing relinks a list that a band still
// walks, so each band's drawing walks the lists itself, in place, and draws
// what RenderBand draws there: every element of lists 0 to the band except
// those RenderBand's earlier walks took out.  The band whose walk takes an
// element out follows from the element's last row, so one walk of each
// list, a few bands before its own (several lists walked together from the
// store's end toward its start, in a large store a few groups of them each
// on a thread of its own), tells the band loop all it counts.
//
// A band walks its own list in full; of each older list only its far
// elements, those drawn beyond their list's band (a line sets no dot in
// the band whose walk takes it out), which the walk keeps as unit numbers
// sorted by the last band that draws them, each written as its difference
// from the one before in one to five bytes; each band's share is given
// back once that band is done.  What is kept stays within a fixed room: a
// list whose far elements find none is walked in full by every band it
// reaches.  Once no band walks a list's links any more a thread of its own
// gives it the links RenderBand leaves after the page's last band.
class PageLists {
 public:
  // Room for the numbers kept, in bytes: a stroke that crosses into the
  // next band is far, and with short strokes that is some half of each
  // list, a byte or two each for the lists of the bands in hand.
  static constexpr size_t kFarRoom = size_t{4} << 20;
  static constexpr size_t kFarBlock = 256;  // bytes per block of numbers
  // Elements of a piece of a band drawn on its own: enough work to
  // outweigh a band buffer cleared and merged.
  static constexpr int32_t kPieceElements = 4096;
  // Chain tasks walked side by side within a piece.
  static constexpr int kChainsTogether = 4;
  // Lists walked together before their bands, by up to kWalkThreads
  // threads; lists relinked together.
  static constexpr int kListsWalkedTogether = 8;
  static constexpr int kListsWalkedFirst = 2;
  static constexpr int kWalkThreads = 4;
  static constexpr int kListsRelinkedTogether = 8;
  // Stores of this many units or more have their lists walked on threads:
  // below it, starting the threads costs more than they win.
  static constexpr int32_t kUnitsWalkedOnThreads = 1 << 16;

  // One part of a band's drawing: list `list` walked from unit `from` for
  // `count` elements (-1: to its end), or, with `from` kFar, the list's far
  // elements.
  static constexpr int32_t kFar = -2;
  struct Task {
    int32_t list;
    int32_t from;
    int32_t count;
  };

  // The lists of `store` for a page of bands 0 to lastBand, with
  // `pendingUnits` pending before band 0.
  // A band's pieces hold about `pieceElements` elements each; a store of
  // `threadsFrom` units or more has its lists walked on threads.
  PageLists(UnitStore& store, const RunSettings& settings, int lastBand, int32_t pendingUnits,
            size_t farRoom = kFarRoom, int32_t pieceElements = kPieceElements,
            int32_t threadsFrom = kUnitsWalkedOnThreads);
  ~PageLists();
  PageLists(const PageLists&) = delete;
  PageLists& operator=(const PageLists&) = delete;

  // Enters band `band` (bands in order from 0, each before it is drawn),
  // walking its list if no earlier band did, and returns the units pending
  // after RenderBand's walk of that band.
  int32_t enter(int band);

  // Whether the far elements of one more list like the last one walked
  // fit beside those kept: the band loop enters ahead only while they do.
  bool roomForAnother() const { return held_ + lastHeld_ <= farRoom_; }

  // Appends the tasks of band `band`, entered, and where among them its
  // pieces start (the first at 0), so that a crowded band can be drawn in
  // pieces side by side.
  void tasks(int band, std::vector<Task>& tasks, std::vector<size_t>& pieces) const;

  // Draws `count` tasks of band r.run.currentBand, entered, into the band
  // buffer as RenderBand does, each element with a fresh pattern.  Reads
  // the store in place and never the keyboard, so bands may be drawn on
  // several threads beside enter and leave.
  void draw(Raster& r, const Task* tasks, size_t count) const;
  // All of band r.run.currentBand.
  void draw(Raster& r) const;

  // Band `band` and every band before it are drawn and done with: the lists
  // that no later band walks are relinked, and the numbers no later band
  // reads are given back.
  void leave(int band);

  // No band is being drawn: the lists entered and not yet relinked get the
  // links RenderBand leaves after walking bands 0 to `band`, and every
  // number kept is given back.
  void finish(int band);

  // For a store that is filed anew before its lists are read again: the
  // lists keep the links they were filed with, and nothing is relinked.
  // Before the first leave.
  void keepLinks() { keepLinks_ = true; }

  // Bytes of numbers kept now.
  size_t held() const { return held_; }
  // The page's last band.
  int lastBand() const { return lastBand_; }
  // Whether list k is walked in full by every band it reaches.
  bool walkedWhole(int k) const { return whole_[static_cast<size_t>(k)]; }

 private:
  struct FarBlock {
    FarBlock* next;
    uint16_t used;  // bytes of `bytes` written
    int32_t last;   // the number written last
    std::array<uint8_t, kFarBlock - 16> bytes;
  };
  static_assert(sizeof(FarBlock) == kFarBlock);
  // A list's far elements: bucket d - k - 1 holds those drawn through band
  // d (d from k + 1 to the list's reach), as a chain of blocks, with their
  // count.
  struct Far {
    std::vector<FarBlock*> buckets;
    std::vector<int32_t> counts;
  };

  // What the walk of one list finds: elements taken out by each band's
  // walk, bytes of numbers kept, and the list's elements, reach and chain
  // starts.  Kept apart from the lists' arrays while the walk runs, so that
  // the threads that walk side by side write no memory in common.
  struct alignas(64) Walk {
    std::array<int32_t, kBandCount + 1> leaving{};
    size_t held = 0;
    int32_t elements = 0;
    int32_t reach = -1;
    std::vector<int32_t> starts;
  };
  // Walks the lists of bands `band` on (the first not walked yet) that are
  // not walked yet, a few of them at once.
  void walkLists(int band);
  // Walks the `count` lists `lists` together, each with `room` bytes for
  // its far elements, adding what each adds to `walks`.
  void walkGroup(const int* lists, size_t count, size_t room, Walk* walks);
  void keepFar(int k, int32_t n, int32_t drawnThrough, size_t room, size_t& held);
  // A list to relink as RenderBand leaves it after walking bands 0 to
  // `walkedThrough`.
  struct Relink {
    int list;
    int walkedThrough;
  };
  // Relinks `lists` together.
  void relink(const std::vector<Relink>& lists);
  // The same in a few groups, each on a thread of its own in a large store
  // whose records lie in place.
  void relinkSideBySide(const std::vector<Relink>& lists);
  // Hands `lists` to the relinking thread, started on first use.
  void relinkAside(std::vector<Relink> lists);
  // A block of the pool, or nullptr when all are taken; any thread.
  FarBlock* takeBlock();
  void giveBlock(FarBlock* block);
  void dropBucket(FarBlock*& bucket, size_t& held);
  void dropFar(int k, size_t& held);
  void drawFar(Raster& r, int k) const;

  UnitStore& store_;
  const RunSettings& settings_;
  int lastBand_;
  int32_t pending_;
  size_t farRoom_;
  int32_t pieceElements_;
  int32_t segment_;  // elements of a chain task: a quarter of a piece
  int32_t threadsFrom_;
  // The blocks of numbers, taken from one allocation of the room so that
  // the threads that walk lists hold none of their own: those never taken
  // first, then those given back.
  size_t poolBlocks_;
  std::unique_ptr<FarBlock[]> pool_;
  size_t freshBlocks_ = 0;
  FarBlock* freeBlocks_ = nullptr;
  std::mutex poolMutex_;
  size_t held_ = 0;
  size_t lastHeld_ = 0;
  // Per list: the last band that draws one of its elements (-1: none, or
  // not walked), whether it is walked, walked whole by every band, due to
  // be relinked (no band walks its links any more) and relinked, its far
  // elements, and where its chain tasks start (every segment_ elements).
  std::array<int32_t, kBandCount> reach_;
  std::array<bool, kBandCount> walked_{};
  std::array<bool, kBandCount> whole_{};
  std::array<bool, kBandCount> due_{};
  std::vector<Relink> dueLists_;  // due and not yet handed on
  bool keepLinks_ = false;
  // The relinking thread and what waits for it; it touches only the links
  // and heads of the lists it is handed, which no band walks any more.
  std::thread relinker_;
  std::mutex relinkMutex_;
  std::condition_variable relinkQueued_;
  std::deque<std::vector<Relink>> relinkQueue_;
  bool relinkDone_ = false;
  std::array<Far, kBandCount> far_;
  std::array<std::vector<int32_t>, kBandCount> starts_;
  std::array<int32_t, kBandCount> elements_{};  // in each list as walked
  // Elements taken out by each band's walk; the last entry counts those no
  // band of the table takes out.
  std::array<int32_t, kBandCount + 1> leaving_{};
};

// The angle stored in an arc's angle unit: a signed 32-bit value of radians
// x kAngleScale, split into a low and a high word.
double storedAngle(int16_t lowWord, int16_t highWord);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_RENDER_H_

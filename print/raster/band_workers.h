// Bands drawn ahead on worker threads.  The drawing of a band depends only
// on the stored elements, so workers draw the bands after the one being
// sent, each walking the page's lists in place (PageLists) into a band
// buffer of its own, while the band loop sends the bands before, in order.
// The keyboard, the store's register and every output stay with the band
// loop's thread; what the outputs make of a band alone (the printer's
// commands) a BandFinish makes on the worker that drew it.
#ifndef QORDA_PRINT_RASTER_BAND_WORKERS_H_
#define QORDA_PRINT_RASTER_BAND_WORKERS_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "print/raster/arc_table.h"
#include "print/raster/band_buffer.h"
#include "print/raster/raster.h"
#include "print/raster/render.h"
#include "print/store/area_store.h"

namespace qorda {

// Work on a drawn band that depends on nothing but the band: done by the
// worker that finished drawing it, before the band loop takes it up.  It
// may change the band.  Several workers call it at once, each for a band
// of its own.  The bands in hand (from submit to release) are consecutive
// and at most kMostBandsInHand, so what it keeps of band b it may keep at
// b % kMostBandsInHand.
class BandFinish {
 public:
  virtual ~BandFinish() = default;
  virtual void finish(BandBuffer& band, const BandState& bands) = 0;
};

class BandWorkers {
 public:
  // The most workers started, whatever the threads asked for, and the most
  // bands in hand: each worker holds a band buffer of its own and its arc
  // table, each band in hand a buffer, 2 MB for all of them, so that a
  // machine of many cores draws in the same memory.  Crowded bands are
  // drawn in pieces, so eight bands ahead keep every worker busy.
  static constexpr int kMostWorkers = 15;
  static constexpr int kMostBandsInHand = 9;
  static_assert(kMostWorkers * (sizeof(BandBuffer) + sizeof(ArcTable)) +
                    kMostBandsInHand * sizeof(BandBuffer) <
                size_t{2} << 20);

  // Up to `threads` workers (at least 1, at most kMostWorkers) drawing with
  // `settings`, and one band more in hand at once (at most
  // kMostBandsInHand).  A worker starts when a band is
  // handed in and none waits for one, and a slot's buffer when it is first
  // drawn into: a page of few bands costs few threads and buffers.  Each
  // band gets its elements of `lists`, read from `store` in place (which
  // must be possible: see readsInPlace), then the filled areas of `areas`
  // (may be null), which nothing may change while the workers run.
  // `keyboard` only makes up the workers' rasters.  `finish` (may be
  // null; it outlives the workers) is done on each band last.
  BandWorkers(const RunSettings& settings, UnitStore& store, Keyboard& keyboard,
              const PageLists& lists, const AreaStore* areas, int threads,
              DrawingPath path = DrawingPath::kFast, BandFinish* finish = nullptr);
  // Waits for the bands being drawn, then ends the workers; bands not yet
  // taken up are dropped.
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // Bands that may be handed in before the first of them is taken back.
  int depth() const { return static_cast<int>(slots_.size()); }

  // Whether the workers can read `store` beside the walk.
  static bool readsInPlace(const UnitStore& store);

  // Hands in band bands.currentBand, entered in the lists, with the units
  // still pending after its walk.  Bands go in in order, at most depth()
  // ahead of the band last released.  The band's pieces (PageLists::tasks)
  // are drawn side by side, each into a buffer of its worker, and merged:
  // dots are only ever set, so the band is the same.
  void submit(const BandState& bands, int32_t pendingAfter);

  // Waits until `band` (handed in) is drawn and returns its buffer, valid
  // until release(band); `pendingAfter` is what submit was given.
  const BandBuffer& wait(int band, int32_t& pendingAfter);
  void release(int band);

  // The workers started so far.
  int workersStarted() const { return static_cast<int>(threads_.size()); }

 private:
  enum class SlotState { kFree, kQueued, kDrawing, kDrawn };
  struct Slot {
    SlotState state = SlotState::kFree;
    int band = -1;
    BandState bands;
    std::vector<PageLists::Task> tasks;
    std::vector<size_t> pieces;  // where in tasks each piece starts
    size_t piecesLeft = 0;       // not yet merged
    bool merged = false;         // buffer holds a drawn piece
    int32_t pendingAfter = 0;
    std::unique_ptr<BandBuffer> buffer;  // made by the first worker to draw here
  };
  struct Piece {
    size_t slot;
    size_t piece;
  };

  void work();
  Slot& slotOf(int band) { return slots_[static_cast<size_t>(band) % slots_.size()]; }

  const RunSettings& settings_;
  UnitStore& store_;
  const PageLists& lists_;
  const AreaStore* areas_;
  Keyboard& keyboard_;
  DrawingPath path_;
  BandFinish* finish_;
  std::vector<Slot> slots_;
  std::deque<Piece> queue_;  // pieces handed in, oldest first
  size_t maxThreads_;
  size_t idle_ = 0;  // workers started and not drawing
  bool quit_ = false;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable drawn_;
  std::vector<std::thread> threads_;
};

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_BAND_WORKERS_H_

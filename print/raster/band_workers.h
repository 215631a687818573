// Bands drawn ahead on worker threads.  The drawing of a band depends only
// on the stored elements, so workers draw the bands after the one being
// sent, each walking the page's lists in place (PageLists) into a band
// buffer of its own, while the band loop sends the bands before, in order.
// The keyboard, the store's register and every output stay with the band
// loop's thread; what the outputs make of a band alone (the printer's
// commands) a BandFinish makes on the worker that drew it.
#ifndef QORDA_PRINT_RASTER_BAND_WORKERS_H_
#define QORDA_PRINT_RASTER_BAND_WORKERS_H_

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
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
// and at most BandWorkers::bandsInHand, so what it keeps of band b it may
// keep at b % bandsInHand.
class BandFinish {
 public:
  virtual ~BandFinish() = default;
  virtual void finish(BandBuffer& band, const BandState& bands) = 0;
};

class BandWorkers {
 public:
  // The most workers started, whatever the threads asked for (the band
  // loop's thread draws beside them), and the most bands in hand: each
  // drawing thread holds a band buffer of its own and its arc table, each
  // band in hand a buffer and its printer commands (up to some 120 KB), so
  // that a machine of many cores draws in the same memory.  A store of
  // fewer than kSmallStore units has up to kMostBandsInHand bands in hand,
  // so that bands of few elements each, slow to draw (circles, long
  // lines), keep every worker busy; a larger store, whose peak is mostly
  // its units, kBandsInHandOfLargeStores: its crowded bands are drawn in
  // pieces, so eight bands ahead keep every worker busy.
  static constexpr int kMostWorkers = 14;
  static constexpr int kMostBandsInHand = 16;
  static constexpr int kBandsInHandOfLargeStores = 9;
  static constexpr int32_t kSmallStore = 1 << 16;
  static_assert((kMostWorkers + 1) * (sizeof(BandBuffer) + sizeof(ArcTable)) +
                    kBandsInHandOfLargeStores * sizeof(BandBuffer) <
                size_t{2} << 20);
  static_assert((kMostWorkers + 1) * (sizeof(BandBuffer) + sizeof(ArcTable)) +
                    kMostBandsInHand * sizeof(BandBuffer) <
                size_t{3} << 20);

  // The bands in hand at once with `threads` threads drawing a store of
  // `units` units: one more than the threads (the one being sent).
  static int bandsInHand(int threads, int32_t units);

  // A piece that takes the drawer less than this, in nanoseconds, is not
  // worth a worker: starting a thread, waking it and handing the band back
  // cost more (a page of few elements is drawn faster on one thread).
  static constexpr int64_t kWorthAWorker = 150'000;
  // The drawing, in nanoseconds, that keeps a worker busy long enough to
  // be worth its start and end (some 0.1 ms each); and the workers started
  // before any piece is drawn, when nothing says yet how long the page
  // takes.
  static constexpr int64_t kWorkOfAWorker = 1'000'000;
  static constexpr size_t kFirstWorkers = 3;
  // The workers worth starting in all for `piecesLeft` pieces still to
  // draw, when `piecesDrawn` took `drawnNanos`, with `workOfAWorker` each.
  static size_t workersWorth(int64_t drawnNanos, int64_t piecesDrawn, double piecesLeft,
                             int64_t workOfAWorker);

  // `threads` threads drawing (at least 1; the band loop's and up to
  // kMostWorkers workers) with `settings`, and bandsInHand bands in hand
  // at once.  While the band it waits for is not drawn, the band
  // loop's thread draws the oldest piece queued that no worker has taken
  // up, when it is of that band or every worker draws; a worker starts when a band
  // is handed in and none waits for one, once two pieces in a row have
  // taken `worthAWorker` nanoseconds or more (0: from the first band).  Each
  // band gets its elements of `lists`, read from `store` in place (which
  // must be possible: see readsInPlace), then the filled areas of `areas`
  // (may be null), which nothing may change while the workers run.  With
  // `workOfAWorker` (nanoseconds; 0: no limit) no more workers start than
  // the drawing left keeps that busy each, at the time the pieces drawn so
  // far took (kFirstWorkers before the first is drawn).
  // `keyboard` only makes up the workers' rasters.  `finish` (may be
  // null; it outlives the workers) is done on each band last.  Every
  // buffer and table is made on the band loop's thread, once, and reused.
  BandWorkers(const RunSettings& settings, UnitStore& store, Keyboard& keyboard,
              const PageLists& lists, const AreaStore* areas, int threads,
              DrawingPath path = DrawingPath::kFast, BandFinish* finish = nullptr,
              int64_t worthAWorker = kWorthAWorker, int64_t workOfAWorker = 0);
  // Waits for the bands being drawn, then for the workers, which park
  // (ThreadPark) for the next page; bands not yet taken up are dropped.
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // Bands that may be handed in before the first of them is taken back.
  int depth() const { return static_cast<int>(slots_.size()); }
  // Bands worth handing in before the first is taken back: depth() once
  // workers are asked for or worth it, else 2 (the band the loop draws and
  // the next, whose piece starts the first worker once drawing proves
  // slow), so that a page drawn by the band loop's thread alone keeps
  // two bands in hand.  On the band loop's thread.
  int ahead() const;

  // Whether the workers can read `store` beside the walk.
  static bool readsInPlace(const UnitStore& store);

  // Hands in band bands.currentBand, entered in the lists, with the units
  // still pending after its walk.  Bands go in in order, at most depth()
  // ahead of the band last released.  The band's pieces (PageLists::tasks)
  // are drawn side by side, each into a buffer of its worker, and merged:
  // dots are only ever set, so the band is the same.
  void submit(const BandState& bands, int32_t pendingAfter);

  // Waits until `band` (handed in) is drawn, drawing meanwhile the pieces
  // queued that no worker has taken up, oldest first (those of later bands
  // while no worker is idle), and returns its buffer, valid until
  // release(band); `pendingAfter` is what submit was given.
  const BandBuffer& wait(int band, int32_t& pendingAfter);
  void release(int band);

  // The workers started so far.
  int workersStarted() const;

 private:
  enum class SlotState { kFree, kQueued, kDrawing, kDrawn };
  struct Slot {
    SlotState state = SlotState::kFree;
    int band = -1;
    BandState bands;
    std::vector<PageLists::Task> tasks;
    std::vector<size_t> pieces;  // where in tasks each piece starts
    size_t piecesLeft = 0;       // not yet merged
    // The band's buffer: the first piece drawn gives its drawer's, the
    // later pieces merge into it under `merging`, not the workers' lock;
    // released, it is spare again.
    std::unique_ptr<BandBuffer> buffer;
    bool merged = false;  // buffer holds a drawn piece
    std::mutex merging;
    int32_t pendingAfter = 0;
  };
  struct Piece {
    size_t slot;
    size_t piece;
  };
  // What one drawing thread draws with: its arc table, and the buffer of
  // its piece until merged (then it takes a spare one).
  struct Drawer {
    std::unique_ptr<ArcTable> arcs = std::make_unique_for_overwrite<ArcTable>();
    // Untouched: every drawer clears its buffer before drawing.
    std::unique_ptr<BandBuffer> own = untouchedBandBuffer();
  };

  struct Gate;
  // A worker's loop, busy for the workers (see Gate) but while it waits.
  void work(Drawer& drawer, Gate& gate);
  // Draws a piece taken from the queue, merges it and, for the band's last
  // piece, finishes the band; `worker` says whether a worker drew it.
  void draw(Piece taken, Drawer& drawer, bool worker);
  // The workers wanted for the pieces queued that no idle worker takes up,
  // as many as the drawing left is worth; called with mutex_ held.
  size_t workersWanted() const;
  // Asks for `count` workers, counted idle, and returns the first drawer's
  // index; called with mutex_ held.
  size_t reserveWorkers(size_t count);
  // Starts the workers wanted; called with `lock` (of mutex_) held, which
  // it lets go meanwhile.
  void startWanted(std::unique_lock<std::mutex>& lock);
  // Starts the workers of drawers first to end - 1, on parked threads or
  // new ones, each from this thread: a thread takes 0.1 to 1 ms and more
  // to begin to run here, so workers that started others in turn added
  // those waits up.
  void startWorkers(size_t first, size_t end);
  // Makes the drawers of workers first to end - 1 and the spare buffers
  // that workers need; on the band loop's thread.
  void makeDrawers(size_t first, size_t end);
  // A spare buffer for a drawer that gave its own to a band; called with
  // mutex_ held.  Null when none is spare (only before workers start:
  // then there is one for each band in hand and each drawer).
  std::unique_ptr<BandBuffer> takeSpare();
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
  int64_t worthAWorker_;
  int64_t workOfAWorker_;
  bool worthWorkers_;  // under mutex_ once workers run
  // What the pieces drawn took, and what was handed in (under mutex_).
  int64_t drawnNanos_ = 0;
  int64_t piecesDrawn_ = 0;
  int64_t piecesHandedIn_ = 0;
  int bandsHandedIn_ = 0;
  int lastHandedIn_ = -1;
  int slowInARow_ = 0;  // pieces drawn one after another that took worthAWorker_
  // The drawers and spare buffers, made by the band loop's thread as they
  // are first needed, untouched, so that no worker allocates them (each
  // thread's first allocation makes it a heap of its own; a worker that
  // starts others allocates only their threads) and a page drawn by the
  // band loop's thread alone makes one buffer.
  std::vector<std::unique_ptr<Drawer>> drawers_;    // the workers', by start
  std::unique_ptr<Drawer> loopDrawer_;              // the band loop's
  std::vector<std::unique_ptr<BandBuffer>> spare_;  // buffers no band or drawer holds
  // The buffers made but those the workers' drawers start with; only the
  // band loop's thread makes them.
  size_t buffersMade_ = 0;
  size_t idle_ = 0;      // workers started and not drawing
  size_t starting_ = 0;  // of those, the ones whose thread does not run yet
  // The lock, the end and the wait for pieces, kept apart from the
  // workers and held by every thread started for them, so that a thread
  // waiting for a piece (or not yet running: a thread may take a
  // millisecond to wake or start here) may outlive the workers: it sees
  // the end and touches nothing else.  The workers go once no thread is
  // busy for them.
  struct Gate {
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable left;  // a busy thread has stopped
    bool quit = false;
    size_t busy = 0;  // threads that touch the workers
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::mutex& mutex_ = gate_->mutex;
  std::condition_variable& queued_ = gate_->queued;
  bool& quit_ = gate_->quit;
  std::condition_variable drawn_;
  size_t reserved_ = 0;          // workers asked for (under mutex_)
  bool allDrawersMade_ = false;  // set before any worker starts
};

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_BAND_WORKERS_H_

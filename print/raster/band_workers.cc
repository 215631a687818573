#include "print/raster/band_workers.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

#include "print/raster/area_fill.h"
#include "print/raster/thread_park.h"

namespace qorda {

BandWorkers::BandWorkers(const RunSettings& settings, UnitStore& store, Keyboard& keyboard,
                         const PageLists& lists, const AreaStore* areas, int threads,
                         DrawingPath path, BandFinish* finish, int64_t worthAWorker,
                         int64_t workOfAWorker)
    : settings_(settings),
      store_(store),
      lists_(lists),
      areas_(areas),
      keyboard_(keyboard),
      path_(path),
      finish_(finish),
      slots_(static_cast<size_t>(bandsInHand(threads, store.unitCount))),
      maxThreads_(static_cast<size_t>(std::clamp(threads - 1, 0, kMostWorkers))),
      worthAWorker_(worthAWorker),
      workOfAWorker_(workOfAWorker),
      worthWorkers_(worthAWorker <= 0) {
  drawers_.resize(maxThreads_);
  // A page worth workers from its first band has them all made at once,
  // so that a worker may start the others (see draw) while this thread
  // draws.
  if (worthWorkers_) {
    makeDrawers(0, maxThreads_);
    allDrawersMade_ = true;
  }
}

BandWorkers::~BandWorkers() {
  std::unique_lock<std::mutex> lock(mutex_);
  quit_ = true;
  queue_.clear();
  queued_.notify_all();
  // A worker drawing ends its piece; one waiting for a piece, or not yet
  // running, sees the end when it wakes, without the workers.
  gate_->left.wait(lock, [&] { return gate_->busy == 0; });
}

int BandWorkers::bandsInHand(int threads, int32_t units) {
  return std::min(std::max(threads, 1) + 1,
                  units < kSmallStore ? kMostBandsInHand : kBandsInHandOfLargeStores);
}

bool BandWorkers::readsInPlace(const UnitStore& store) {
  PlotUnit unit;
  return store.unitCount == 0 || peekUnit(store, 1, unit);
}

size_t BandWorkers::workersWanted() const {
  if (!worthWorkers_) return 0;
  const size_t waiting = queue_.size() > idle_ ? queue_.size() - idle_ : 0;
  size_t wanted = std::min(waiting, maxThreads_ - reserved_);
  if (workOfAWorker_ <= 0) return wanted;
  // The first few start together, as the first band comes in, instead of
  // one for each of the first bands: each takes a while to begin to run.
  if (piecesDrawn_ == 0) wanted = maxThreads_ - reserved_;
  // The pieces queued and those of the bands still to come, each band as
  // many as the bands handed in had.
  const double perBand =
      static_cast<double>(piecesHandedIn_) / static_cast<double>(std::max(bandsHandedIn_, 1));
  const double piecesLeft = static_cast<double>(queue_.size()) +
                            perBand * static_cast<double>(lists_.lastBand() - lastHandedIn_);
  const size_t worth = workersWorth(drawnNanos_, piecesDrawn_, piecesLeft, workOfAWorker_);
  return std::min(wanted, worth > reserved_ ? worth - reserved_ : 0);
}

int BandWorkers::ahead() const {
  // A worker that has drawn a piece may start others (and judge the
  // drawing slow) meanwhile.
  std::lock_guard<std::mutex> lock(mutex_);
  return reserved_ > 0 || worthWorkers_ ? depth() : std::min(depth(), 2);
}

int BandWorkers::workersStarted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(reserved_);
}

size_t BandWorkers::workersWorth(int64_t drawnNanos, int64_t piecesDrawn, double piecesLeft,
                                 int64_t workOfAWorker) {
  if (piecesDrawn <= 0) return kFirstWorkers;
  const double left = static_cast<double>(drawnNanos) / static_cast<double>(piecesDrawn) *
                      std::max(piecesLeft, 0.0) / static_cast<double>(workOfAWorker);
  return left >= static_cast<double>(kMostWorkers) ? size_t{kMostWorkers}
                                                   : static_cast<size_t>(left);
}

size_t BandWorkers::reserveWorkers(size_t count) {
  const size_t first = reserved_;
  reserved_ += count;
  idle_ += count;  // each takes up a piece as soon as it runs
  starting_ += count;
  return first;
}

void BandWorkers::makeDrawers(size_t first, size_t end) {
  if (first >= end) return;
  for (size_t i = first; i < end; ++i) {
    if (!drawers_[i]) drawers_[i] = std::make_unique<Drawer>();
  }
  // Besides the drawers' own, a buffer for each band in hand and one for
  // the band loop's drawer: a drawer that gives its buffer to a band then
  // always finds one spare.
  std::vector<std::unique_ptr<BandBuffer>> made;
  for (; buffersMade_ < slots_.size() + 1; ++buffersMade_) made.push_back(untouchedBandBuffer());
  if (made.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& b : made) spare_.push_back(std::move(b));
}

void BandWorkers::startWorkers(size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) {
    ThreadPark::shared().run([this, i, gate = gate_] {
      {
        std::lock_guard<std::mutex> lock(gate->mutex);
        if (gate->quit) return;
        ++gate->busy;
        --starting_;
      }
      work(*drawers_[i], *gate);
    });
  }
}

void BandWorkers::submit(const BandState& bands, int32_t pendingAfter) {
  const size_t index = static_cast<size_t>(bands.currentBand) % slots_.size();
  // The slot is free: no worker reads its tasks.
  std::vector<PageLists::Task> tasks;
  std::vector<size_t> pieces;
  tasks.swap(slots_[index].tasks);
  pieces.swap(slots_[index].pieces);
  tasks.clear();
  pieces.clear();
  lists_.tasks(bands.currentBand, tasks, pieces);
  if (pieces.empty()) pieces.push_back(0);
  const size_t queued = pieces.size();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slots_[index];
    slot.state = SlotState::kQueued;
    slot.band = bands.currentBand;
    slot.bands = bands;
    slot.tasks.swap(tasks);
    slot.pieces.swap(pieces);
    slot.piecesLeft = slot.pieces.size();
    slot.merged = false;
    slot.pendingAfter = pendingAfter;
    for (size_t p = 0; p < slot.pieces.size(); ++p) queue_.push_back(Piece{index, p});
    piecesHandedIn_ += static_cast<int64_t>(slot.pieces.size());
    ++bandsHandedIn_;
    lastHandedIn_ = std::max<int>(lastHandedIn_, bands.currentBand);
    // A worker more for each piece that no idle worker takes up.
    startWanted(lock);
  }
  // One waiting worker woken for each piece: waking them all for a band of
  // one piece costs the loop's thread more than the band.
  for (size_t p = 0; p < queued; ++p) queued_.notify_one();
}

void BandWorkers::startWanted(std::unique_lock<std::mutex>& lock) {
  const size_t start = workersWanted();
  if (start == 0) return;
  const size_t first = reserveWorkers(start);
  lock.unlock();
  makeDrawers(first, first + start);
  startWorkers(first, first + start);
  lock.lock();
}

const BandBuffer& BandWorkers::wait(int band, int32_t& pendingAfter) {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot& slot = slotOf(band);
  for (;;) {
    if (slot.band == band && slot.state == SlotState::kDrawn) break;
    // While the band is not drawn this thread draws the oldest piece
    // queued when it is of this band, or of one after it while every
    // worker running draws, rather than waiting (with one worker, the
    // worker drew every band while this thread waited for it; a worker
    // just started may take a millisecond and more to run); a worker idle
    // takes up such a piece anyway.
    if (!queue_.empty() && (slots_[queue_.front().slot].band == band || idle_ <= starting_)) {
      const Piece taken = queue_.front();
      queue_.pop_front();
      slots_[taken.slot].state = SlotState::kDrawing;
      // The buffer of a band sent since this thread last drew, before a
      // new one: a page drawn by this thread alone makes one.
      if (loopDrawer_ && !loopDrawer_->own) loopDrawer_->own = takeSpare();
      lock.unlock();
      if (!loopDrawer_) {
        loopDrawer_ = std::make_unique<Drawer>();
        ++buffersMade_;
      }
      draw(taken, *loopDrawer_, false);
      lock.lock();
      // Workers for the bands after this one once it was worth them.
      startWanted(lock);
      continue;
    }
    drawn_.wait(lock);
  }
  pendingAfter = slot.pendingAfter;
  return *slot.buffer;
}

void BandWorkers::release(int band) {
  std::lock_guard<std::mutex> lock(mutex_);
  Slot& slot = slotOf(band);
  slot.state = SlotState::kFree;
  if (slot.buffer) spare_.push_back(std::move(slot.buffer));
}

std::unique_ptr<BandBuffer> BandWorkers::takeSpare() {
  if (spare_.empty()) return nullptr;
  std::unique_ptr<BandBuffer> b = std::move(spare_.back());
  spare_.pop_back();
  return b;
}

void BandWorkers::work(Drawer& drawer, Gate& gate) {
  for (;;) {
    Piece taken;
    {
      std::unique_lock<std::mutex> lock(gate.mutex);
      // Waiting, this thread is not busy: the workers may go meanwhile
      // (the destructor waits under this lock), and past the end it
      // touches only the gate.
      --gate.busy;
      gate.left.notify_all();
      gate.queued.wait(lock, [&] { return gate.quit || !queue_.empty(); });
      if (gate.quit) return;
      ++gate.busy;
      --idle_;
      taken = queue_.front();
      queue_.pop_front();
      slots_[taken.slot].state = SlotState::kDrawing;
    }
    draw(taken, drawer, true);
  }
}

void BandWorkers::draw(Piece taken, Drawer& drawer, bool worker) {
  const auto began = std::chrono::steady_clock::now();
  // The slot's tasks and pieces stay as they are until it is drawn.
  Slot& slot = slots_[taken.slot];
  const size_t begin = slot.pieces[taken.piece];
  const size_t end =
      taken.piece + 1 < slot.pieces.size() ? slot.pieces[taken.piece + 1] : slot.tasks.size();
  if (!drawer.own) {
    // None was spare: only the band loop's drawer, before workers start.
    drawer.own = untouchedBandBuffer();
    if (!worker) ++buffersMade_;
  }
  ClearBand(*drawer.own);
  Raster raster{settings_, slot.bands, store_, *drawer.own, *drawer.arcs, keyboard_};
  raster.path = path_;
  lists_.draw(raster, slot.tasks.data() + begin, end - begin);
  {
    std::lock_guard<std::mutex> lock(slot.merging);
    if (!slot.merged) {
      // The first piece done becomes the band's buffer.
      slot.buffer = std::move(drawer.own);
      slot.merged = true;
    } else {
      for (size_t i = 0; i < kBandBufferSize; ++i) slot.buffer->bytes[i] |= drawer.own->bytes[i];
    }
  }
  // Whether drawing the piece took long enough to be worth a worker.
  auto took = [&] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                began)
        .count();
  };
  // Called with mutex_ held, once a piece that took `nanos`.  Two slow in
  // a row: the first bands drawn are slowed by the first touches of their
  // buffers.
  auto judge = [&](int64_t nanos) {
    slowInARow_ = nanos >= worthAWorker_ ? slowInARow_ + 1 : 0;
    if (slowInARow_ >= 2) worthWorkers_ = true;
    drawnNanos_ += nanos;
    ++piecesDrawn_;
  };
  // A worker that has drawn a piece starts the workers the drawing left
  // is worth, when their drawers are made: the band loop's thread, which
  // starts them otherwise, may be drawing a piece of its own meanwhile.
  size_t start = 0, first = 0;
  auto startMore = [&] {
    if (!worker || !allDrawersMade_) return;
    start = workersWanted();
    first = reserveWorkers(start);
  };
  bool last = false;
  {
    const int64_t nanos = took();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!drawer.own) drawer.own = takeSpare();
    last = --slot.piecesLeft == 0;
    if (!last) {
      judge(nanos);
      if (worker) ++idle_;
      startMore();
    }
  }
  if (!last) {
    startWorkers(first, first + start);
    return;
  }
  // The band's last piece: no other thread touches the slot now.
  if (areas_ != nullptr && areas_->areaCount() > 0) {
    const BandState& b = slot.bands;
    FillAreasInBandKeeping(*areas_, *slot.buffer, b.FirstRow, b.LastRow, b.ColumnLow,
                           std::min<int>(b.ColumnHigh, settings_.maxDot - 1));
  }
  if (finish_ != nullptr) finish_->finish(*slot.buffer, slot.bands);
  {
    const int64_t nanos = took();
    std::lock_guard<std::mutex> lock(mutex_);
    judge(nanos);
    slot.state = SlotState::kDrawn;
    if (worker) ++idle_;
    startMore();
  }
  drawn_.notify_all();
  startWorkers(first, first + start);
}

}  // namespace qorda

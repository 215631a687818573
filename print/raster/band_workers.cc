#include "print/raster/band_workers.h"

#include <algorithm>
#include <utility>

#include "print/raster/area_fill.h"

namespace qorda {

BandWorkers::BandWorkers(const RunSettings& settings, UnitStore& store, Keyboard& keyboard,
                         const PageLists& lists, const AreaStore* areas, int threads,
                         DrawingPath path, BandFinish* finish)
    : settings_(settings),
      store_(store),
      lists_(lists),
      areas_(areas),
      keyboard_(keyboard),
      path_(path),
      finish_(finish),
      maxThreads_(static_cast<size_t>(std::clamp(threads, 1, kMostWorkers))) {
  // One band more than the workers: the one being sent.
  slots_.resize(std::min<size_t>(maxThreads_ + 1, kMostBandsInHand));
  threads_.reserve(maxThreads_);
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool BandWorkers::readsInPlace(const UnitStore& store) {
  PlotUnit unit;
  return store.unitCount == 0 || peekUnit(store, 1, unit);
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
  size_t start = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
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
    // A worker more for each piece that no idle worker takes up.
    while (queue_.size() > idle_ && threads_.size() + start < maxThreads_) {
      ++idle_;  // it takes up a piece as soon as it runs
      ++start;
    }
  }
  // Only this thread starts and ends workers, so threads_ needs no lock.
  for (; start > 0; --start) threads_.emplace_back([this] { work(); });
  // One waiting worker woken for each piece: waking them all for a band of
  // one piece costs the loop's thread more than the band.
  for (size_t p = 0; p < queued; ++p) queued_.notify_one();
}

const BandBuffer& BandWorkers::wait(int band, int32_t& pendingAfter) {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot& slot = slotOf(band);
  drawn_.wait(lock, [&] { return slot.band == band && slot.state == SlotState::kDrawn; });
  pendingAfter = slot.pendingAfter;
  return *slot.buffer;
}

void BandWorkers::release(int band) {
  std::lock_guard<std::mutex> lock(mutex_);
  Slot& slot = slotOf(band);
  slot.state = SlotState::kFree;
}

void BandWorkers::work() {
  // Each worker keeps its own arc table: the one of the band loop's thread
  // is not shared.
  auto arcs = std::make_unique_for_overwrite<ArcTable>();
  std::unique_ptr<BandBuffer> own;  // this worker's piece, until merged
  for (;;) {
    Piece taken;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      --idle_;
      taken = queue_.front();
      queue_.pop_front();
      slots_[taken.slot].state = SlotState::kDrawing;
    }
    // The slot's tasks and pieces stay as they are until it is drawn.
    Slot& slot = slots_[taken.slot];
    const size_t begin = slot.pieces[taken.piece];
    const size_t end =
        taken.piece + 1 < slot.pieces.size() ? slot.pieces[taken.piece + 1] : slot.tasks.size();
    if (!own) own = std::make_unique<BandBuffer>();
    ClearBand(*own);
    Raster raster{settings_, slot.bands, store_, *own, *arcs, keyboard_};
    raster.path = path_;
    lists_.draw(raster, slot.tasks.data() + begin, end - begin);
    bool last;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!slot.merged) {
        // The first piece done becomes the band's buffer.
        std::swap(slot.buffer, own);
        slot.merged = true;
      } else {
        for (size_t i = 0; i < kBandBufferSize; ++i) slot.buffer->bytes[i] |= own->bytes[i];
      }
      last = --slot.piecesLeft == 0;
      if (!last) ++idle_;
    }
    if (!last) continue;
    // The band's last piece: no other worker touches the slot now.
    if (areas_ != nullptr && areas_->areaCount() > 0) {
      const BandState& b = slot.bands;
      FillAreasInBandKeeping(*areas_, *slot.buffer, b.FirstRow, b.LastRow, b.ColumnLow,
                             std::min<int>(b.ColumnHigh, settings_.maxDot - 1));
    }
    if (finish_ != nullptr) finish_->finish(*slot.buffer, slot.bands);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot.state = SlotState::kDrawn;
      ++idle_;
    }
    drawn_.notify_all();
  }
}

}  // namespace qorda

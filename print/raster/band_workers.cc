#include "print/raster/band_workers.h"

#include <algorithm>
#include <utility>

#include "print/raster/area_fill.h"

namespace qorda {

BandWorkers::BandWorkers(const RunSettings& settings, UnitStore& store, Keyboard& keyboard,
                         const AreaStore* areas, int threads, DrawingPath path)
    : settings_(settings),
      store_(store),
      areas_(areas),
      keyboard_(keyboard),
      path_(path),
      maxThreads_(static_cast<size_t>(std::max(threads, 1))) {
  slots_.resize(maxThreads_ + 2);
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

void BandWorkers::submit(const BandState& bands, std::vector<int32_t> items, int32_t pendingAfter) {
  const size_t index = static_cast<size_t>(bands.currentBand) % slots_.size();
  bool another;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& slot = slots_[index];
    slot.state = SlotState::kQueued;
    slot.band = bands.currentBand;
    slot.bands = bands;
    slot.items = std::move(items);
    slot.pendingAfter = pendingAfter;
    queue_.push_back(index);
    another = queue_.size() > idle_ && threads_.size() < maxThreads_;
    if (another) ++idle_;  // it takes up a band as soon as it runs
  }
  // Only this thread starts and ends workers, so threads_ needs no lock.
  if (another) threads_.emplace_back([this] { work(); });
  queued_.notify_one();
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
  std::vector<int32_t>().swap(slot.items);  // a tall band's numbers are not kept
}

void BandWorkers::work() {
  // Each worker keeps its own arc table: the one of the band loop's thread
  // is not shared.
  auto arcs = std::make_unique<ArcTable>();
  for (;;) {
    size_t index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      --idle_;
      index = queue_.front();
      queue_.pop_front();
      slots_[index].state = SlotState::kDrawing;
    }
    // The slot is this worker's alone until it is marked drawn.
    Slot& slot = slots_[index];
    if (!slot.buffer) slot.buffer = std::make_unique<BandBuffer>();
    ClearBand(*slot.buffer);
    Raster raster{settings_, slot.bands, store_, *slot.buffer, *arcs, keyboard_};
    raster.path = path_;
    DrawUnits(raster, store_, slot.items);
    if (areas_ != nullptr && areas_->areaCount() > 0) {
      const BandState& b = slot.bands;
      FillAreasInBandKeeping(*areas_, *slot.buffer, b.FirstRow, b.LastRow, b.ColumnLow,
                             std::min<int>(b.ColumnHigh, settings_.maxDot - 1));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot.state = SlotState::kDrawn;
      ++idle_;
    }
    drawn_.notify_all();
  }
}

}  // namespace qorda

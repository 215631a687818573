#include "print/raster/band_workers.h"

#include <algorithm>

#include "print/raster/area_fill.h"

namespace qorda {

BandWorkers::BandWorkers(const RunSettings& settings, UnitStore& store, Keyboard& keyboard,
                         const PageLists& lists, const AreaStore* areas, int threads,
                         DrawingPath path)
    : settings_(settings),
      store_(store),
      lists_(lists),
      areas_(areas),
      keyboard_(keyboard),
      path_(path) {
  if (threads < 1) threads = 1;
  // One band more than the workers: the one being sent.
  slots_.resize(static_cast<size_t>(threads) + 1);
  threads_.reserve(static_cast<size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    arcTables_.push_back(std::make_unique<ArcTable>());
    ArcTable& arcs = *arcTables_.back();
    threads_.emplace_back([this, &arcs] { work(arcs); });
  }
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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& slot = slots_[index];
    slot.state = SlotState::kQueued;
    slot.band = bands.currentBand;
    slot.bands = bands;
    slot.pendingAfter = pendingAfter;
    queue_.push_back(index);
  }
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
}

void BandWorkers::work(ArcTable& arcs) {
  for (;;) {
    size_t index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      index = queue_.front();
      queue_.pop_front();
      slots_[index].state = SlotState::kDrawing;
    }
    // The slot is this worker's alone until it is marked drawn.
    Slot& slot = slots_[index];
    ClearBand(*slot.buffer);
    Raster raster{settings_, slot.bands, store_, *slot.buffer, arcs, keyboard_};
    raster.path = path_;
    lists_.draw(raster);
    if (areas_ != nullptr && areas_->areaCount() > 0) {
      const BandState& b = slot.bands;
      FillAreasInBandKeeping(*areas_, *slot.buffer, b.FirstRow, b.LastRow, b.ColumnLow,
                             std::min<int>(b.ColumnHigh, settings_.maxDot - 1));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot.state = SlotState::kDrawn;
    }
    drawn_.notify_all();
  }
}

}  // namespace qorda

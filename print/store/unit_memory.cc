/*
 * Keeps numbered drawing records either in parallel arrays, one per field, or as 14-byte records
 * packed into a single expanded memory block. Numbers start at 1 in both, and callers must keep
 * them within the capacity, as nothing here checks them. Writes to the block return the status of
 * emsWrite, while reads use the memory in place where it can be had. A background thread makes the
 * block's pages ahead of the writes.
 */
#include "print/store/unit_memory.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/expanded_memory.h"

namespace qorda {
namespace {

// Record 1 lies at byte 0 and record 3 at byte 28; n = 0 would wrap to a huge offset.
uint32_t emsAddress(int32_t n) {
  return static_cast<uint32_t>(n - 1) * static_cast<uint32_t>(kPlotUnitSize);
}

// The pages are made this far ahead of the records written, asked for
// again each time the writes have gone on by a step: at most ahead + step
// bytes are made beyond the last record written.
constexpr size_t kPreparedAhead = 128 * 1024;
constexpr size_t kPrepareStep = 64 * 1024;

}  // namespace

// Makes the pages of memory[0..wanted) on a thread of its own, each once.
class ExpandedUnitMemory::PagePreparer {
 public:
  PagePreparer(uint8_t* memory, size_t size)
      : memory_(memory), size_(size), thread_([this] { run(); }) {}
  ~PagePreparer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A stop overrides pages still asked for, but join waits out a prepareForWriting call
      // already under way.
      stop_ = true;
    }
    wanted_.notify_one();
    thread_.join();
  }

  // Requests can raise asked_ but not lower it, so a repeated or smaller one returns without
  // waking the thread.
  void want(size_t end) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      end = std::min(end, size_);
      if (end <= asked_) return;
      asked_ = end;
    }
    wanted_.notify_one();
  }

 private:
  void run() {
    size_t made = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wanted_.wait(lock, [&] { return stop_ || asked_ > made; });
      if (stop_) return;
      // Copied so that the lock can go while pages are made and want need not wait for them. If
      // asked_ rises meanwhile, the wait's condition already holds and the loop goes on without a
      // new notification.
      const size_t end = asked_;
      lock.unlock();
      prepareForWriting(memory_ + made, end - made);
      made = end;
      lock.lock();
    }
  }

  uint8_t* const memory_;
  const size_t size_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  size_t asked_ = 0;  // bytes from the start to be made
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the fields above are made
};

ExpandedUnitMemory::ExpandedUnitMemory(ExpandedMemory& ems, uint16_t handle, int32_t capacity)
    : UnitMemory(capacity), ems_(ems), handle_(handle) {}

// The preparer ends before the handle's memory can go.
ExpandedUnitMemory::~ExpandedUnitMemory() = default;

int32_t ExpandedUnitMemory::prepareAhead(int32_t unitCount) {
  uint8_t* memory = ems_.memoryInPlace(handle_);
  // With no memory in place there is nothing to prepare, so the count returned is one no capacity
  // can exceed.
  if (memory == nullptr) return INT32_MAX;
  const size_t written = static_cast<size_t>(unitCount) * kPlotUnitSize;
  if (!preparer_) {
    preparer_ =
        std::make_unique<PagePreparer>(memory, static_cast<size_t>(capacity()) * kPlotUnitSize);
  }
  preparer_->want(written + kPreparedAhead);
  // One step is 65536 / 14 = 4681 whole records, so a count of 1000 returns 5681.
  return unitCount + static_cast<int32_t>(kPrepareStep / kPlotUnitSize);
}

MainUnitMemory::MainUnitMemory(int32_t capacity) : UnitMemory(capacity) {
  size_t n = static_cast<size_t>(capacity);
  attrs_.assign(n, 0);
  row1s_.assign(n, 0);
  row2s_.assign(n, 0);
  col1s_.assign(n, 0);
  col2s_.assign(n, 0);
  // -1 ends a band list, so a record not yet stored links to none.
  nexts_.assign(n, -1);
}

MoveStatus MainUnitMemory::store(int32_t n, const PlotUnit& unit) {
  size_t i = static_cast<size_t>(n - 1);
  attrs_[i] = unit.attr;
  row1s_[i] = unit.row1;
  row2s_[i] = unit.row2;
  col1s_[i] = unit.col1;
  col2s_[i] = unit.col2;
  nexts_[i] = unit.next;
  return kMoveDone;
}

std::optional<PlotUnit> MainUnitMemory::load(int32_t n) {
  PlotUnit u;
  peekFields(n, u);
  peekNext(n, u.next);
  return u;
}

bool MainUnitMemory::peekFields(int32_t n, PlotUnit& unit) const {
  size_t i = static_cast<size_t>(n - 1);
  unit.attr = attrs_[i];
  unit.row1 = row1s_[i];
  unit.row2 = row2s_[i];
  unit.col1 = col1s_[i];
  unit.col2 = col2s_[i];
  return true;
}

bool MainUnitMemory::peekNext(int32_t n, int32_t& next) const {
  next = nexts_[static_cast<size_t>(n - 1)];
  return true;
}

MoveStatus MainUnitMemory::storeNext(int32_t n, int32_t next) {
  nexts_[static_cast<size_t>(n - 1)] = next;
  return kMoveDone;
}

std::unique_ptr<ExpandedUnitMemory> ExpandedUnitMemory::acquire(ExpandedMemory* ems, bool useEms) {
  if (!useEms || ems == nullptr || !ems->emsPresent()) return nullptr;
  // Rounds down to whole records: 16384 free bytes give 1170 of them, and 16380 bytes are asked
  // for.
  uint32_t capacity = ems->emsFreeBytes() / static_cast<uint32_t>(kPlotUnitSize);
  if (capacity == 0) return nullptr;
  uint16_t handle = ems->emsAllocate(capacity * static_cast<uint32_t>(kPlotUnitSize));
  if (handle == 0) return nullptr;
  // At most 65535 pages of 16 KB: the capacity stays below 2^31.
  return std::make_unique<ExpandedUnitMemory>(*ems, handle, static_cast<int32_t>(capacity));
}

MoveStatus ExpandedUnitMemory::store(int32_t n, const PlotUnit& unit) {
  PlotUnitBytes bytes = encodePlotUnit(unit);
  return ems_.emsWrite(handle_, emsAddress(n), bytes.data(), kPlotUnitSize);
}

std::optional<PlotUnit> ExpandedUnitMemory::load(int32_t n) {
  // The handle is one block: read in place, unless a test has set moves to
  // fail.
  if (const uint8_t* memory = ems_.memoryInPlace(handle_)) {
    return decodePlotUnitAt(memory + emsAddress(n));
  }
  PlotUnitBytes bytes;
  if (ems_.emsRead(handle_, emsAddress(n), bytes.data(), kPlotUnitSize) != kEmsOk) {
    return std::nullopt;
  }
  return decodePlotUnit(bytes);
}

// Returns false with unit untouched when the block cannot be read in place; load has a copying
// fallback, this has none.
bool ExpandedUnitMemory::peekFields(int32_t n, PlotUnit& unit) const {
  const uint8_t* memory = ems_.memoryInPlace(handle_);
  if (memory == nullptr) return false;
  decodeFieldsAt(memory + emsAddress(n), unit);
  return true;
}

bool ExpandedUnitMemory::peekNext(int32_t n, int32_t& next) const {
  const uint8_t* memory = ems_.memoryInPlace(handle_);
  if (memory == nullptr) return false;
  // Record 1's link starts at byte 10, not a multiple of four, so it is put together from bytes,
  // lowest first.
  const uint8_t* b = memory + emsAddress(n) + kNextOffset;
  next = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) |
                              (static_cast<uint32_t>(b[3]) << 24));
  return true;
}

MoveStatus ExpandedUnitMemory::storeNext(int32_t n, int32_t next) {
  // The zero fields just fill the record out: bytes 10 to 13 alone are written, leaving the stored
  // fields as they are.
  const PlotUnitBytes bytes = encodePlotUnit(PlotUnit{0, 0, 0, 0, 0, next});
  return ems_.emsWrite(handle_, emsAddress(n) + static_cast<uint32_t>(kNextOffset),
                       bytes.data() + kNextOffset, kPlotUnitSize - kNextOffset);
}

uint8_t* ExpandedUnitMemory::recordsInPlace() { return ems_.memoryInPlace(handle_); }

MoveStatus ExpandedUnitMemory::release() {
  // Joins the thread first, as it may still be touching the pages emsFree gives back. Handle and
  // capacity are cleared whatever status the free returns.
  preparer_.reset();
  MoveStatus status = ems_.emsFree(handle_);
  handle_ = 0;
  capacity_ = 0;
  return status;
}

}  // namespace qorda

/*
 * Moves units between the current-unit register and whichever memory was set up, and keeps the
 * band lists and counts in step. Unit numbers are checked against unitCapacity() before the memory
 * is used; without a memory that is 0, so the check also guards the null pointer. Writes answer
 * through writeFailed, which appendUnitByMove reads before it links.
 */
#include "print/store/unit_store.h"

#include <algorithm>

namespace qorda {

// A refusal leaves the store's memory and mark as they were, so the caller can go on to
// setUpMainStore.
bool setUpExpandedStore(UnitStore& store, ExpandedMemory* ems, bool useEms) {
  std::unique_ptr<ExpandedUnitMemory> memory = ExpandedUnitMemory::acquire(ems, useEms);
  if (!memory) return false;
  store.memory = std::move(memory);
  store.prepareMark = ExpandedUnitMemory::kFirstPrepared;
  return true;
}

void setUpMainStore(UnitStore& store, int32_t capacity) {
  store.prepareMark = INT32_MAX;
  capacity = std::min(capacity, kMainMemoryUnits);
  if (capacity <= 0) {
    store.memory.reset();
    return;
  }
  store.memory = std::make_unique<MainUnitMemory>(capacity);
}

// Old records stay and are overwritten as numbering restarts. prepareMark also stays: the memory
// is told again only when a file passes the mark already reached.
void resetBandHeads(UnitStore& store) {
  store.bandHeads.fill(-1);
  store.unitCount = 0;
  store.droppedUnits = 0;
}

void writeUnit(UnitStore& store, int32_t n) {
  store.writeFailed = false;
  if (n < 1 || n > store.unitCapacity()) return;
  MoveStatus status = store.memory->store(n, store.currentUnit);
  if (status != kMoveDone) {
    store.writeFailed = true;
    if (store.faults) store.faults->unitNotStored(status);
  }
}

bool peekUnit(const UnitStore& store, int32_t n, PlotUnit& unit) {
  if (n < 1 || n > store.unitCapacity()) return false;
  return store.memory->peekFields(n, unit);
}

bool peekNext(const UnitStore& store, int32_t n, int32_t& next) {
  if (n < 1 || n > store.unitCapacity()) return false;
  return store.memory->peekNext(n, next);
}

void writeNext(UnitStore& store, int32_t n, int32_t next) {
  store.writeFailed = false;
  if (n < 1 || n > store.unitCapacity()) return;
  MoveStatus status = store.memory->storeNext(n, next);
  if (status != kMoveDone) {
    store.writeFailed = true;
    if (store.faults) store.faults->unitNotStored(status);
  }
}

const PlotUnit& readUnit(UnitStore& store, int32_t n) {
  store.writeFailed = false;
  if (n < 1 || n > store.unitCapacity()) return store.currentUnit;
  // A failed load is silent: writeFailed was cleared above and the listener is not told.
  if (std::optional<PlotUnit> unit = store.memory->load(n)) store.currentUnit = *unit;
  return store.currentUnit;
}

void appendUnitByMove(UnitStore& store, int16_t band) {
  // A unit that cannot be stored must not be linked: the band walk would
  // re-read a stale register for it.
  if (store.unitCount >= store.unitCapacity()) {
    ++store.droppedUnits;
    return;
  }
  // Set before the write, because the link is stored as part of the unit.
  store.currentUnit.next = store.bandHeads[static_cast<size_t>(band)];
  writeUnit(store, store.unitCount + 1);
  if (store.writeFailed) {
    if (store.faults) store.faults->unitLost(store.unitCount);
    return;
  }
  store.bandHeads[static_cast<size_t>(band)] = store.unitCount + 1;
  ++store.unitCount;
}

void prepareRecordsAhead(UnitStore& store) {
  store.prepareMark = store.memory ? store.memory->prepareAhead(store.unitCount) : INT32_MAX;
}

MoveStatus releaseStore(UnitStore& store) {
  return store.memory ? store.memory->release() : kMoveDone;
}

}  // namespace qorda

#include "print/store/unit_store.h"

#include <string>

namespace qorda {

bool setUpExpandedStore(UnitStore& store, ExpandedMemory* ems, bool useEms) {
  // Expanded memory comes with its own manager; until one is wired in the
  // store stays in main memory.
  (void)ems;
  (void)useEms;
  store.emsMode = false;
  return false;
}

void setUpMainStore(UnitStore& store, int32_t capacity) {
  if (capacity > kMainMemoryUnits) capacity = kMainMemoryUnits;
  if (capacity < 0) capacity = 0;
  store.unitCapacity = capacity;
  if (capacity == 0) return;
  size_t n = static_cast<size_t>(capacity);
  store.attrs.assign(n, 0);
  store.row1s.assign(n, 0);
  store.row2s.assign(n, 0);
  store.col1s.assign(n, 0);
  store.col2s.assign(n, 0);
  store.nexts.assign(n, -1);
  store.console.write(std::to_string(capacity) + " units acquired on main memory.\n");
}

void resetBandHeads(UnitStore& store) {
  store.bandHeads.fill(-1);
  store.unitCount = 0;
  store.droppedUnits = 0;
}

void writeUnit(UnitStore& store, int32_t n) {
  store.writeFailed = false;
  if (n < 1 || n > store.unitCapacity) return;
  size_t i = static_cast<size_t>(n - 1);
  const PlotUnit& u = store.currentUnit;
  store.attrs[i] = u.attr;
  store.row1s[i] = u.row1;
  store.row2s[i] = u.row2;
  store.col1s[i] = u.col1;
  store.col2s[i] = u.col2;
  store.nexts[i] = u.next;
}

void readUnit(UnitStore& store, int32_t n) {
  store.writeFailed = false;
  if (n < 1 || n > store.unitCapacity) return;
  size_t i = static_cast<size_t>(n - 1);
  PlotUnit& u = store.currentUnit;
  u.attr = store.attrs[i];
  u.row1 = store.row1s[i];
  u.row2 = store.row2s[i];
  u.col1 = store.col1s[i];
  u.col2 = store.col2s[i];
  u.next = store.nexts[i];
}

void appendUnit(UnitStore& store, int16_t band) {
  // A unit that cannot be stored must not be linked: the band walk would
  // re-read a stale register for it.
  if (band < 0 || band >= kBandCount) return;  // reaches no band the page prints
  if (store.unitCount >= store.unitCapacity) {
    ++store.droppedUnits;
    return;
  }
  int32_t head = store.bandHeads[static_cast<size_t>(band)];
  store.currentUnit.next = head;
  writeUnit(store, store.unitCount + 1);
  if (store.writeFailed) {
    store.console.write("unit write error" + std::to_string(store.unitCount) + "\n");
    return;
  }
  store.bandHeads[static_cast<size_t>(band)] = store.unitCount + 1;
  ++store.unitCount;
}

void releaseStore(UnitStore& store) { (void)store; }

}  // namespace qorda

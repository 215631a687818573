#include "print/store/unit_store.h"

#include <string>

#include "common/text.h"
#include "platform/expanded_memory.h"

namespace qorda {
namespace {

uint32_t emsAddress(int32_t n) {
  return static_cast<uint32_t>(n - 1) * static_cast<uint32_t>(kPlotUnitSize);
}

}  // namespace

std::string emsCapacityLine(int32_t capacity) {
  return rightAligned(capacity, 5) + " units acquired on EMS memory.\n";
}

std::string emsErrorLine(int status) { return "EMS error No." + std::to_string(status) + "\n"; }

std::string unitWriteErrorLine(int32_t unitCount) {
  return "unit write error" + std::to_string(unitCount) + "\n";
}

bool setUpExpandedStore(UnitStore& store, ExpandedMemory* ems, bool useEms) {
  store.emsMode = false;
  if (!useEms || ems == nullptr || !ems->emsPresent()) return false;
  uint32_t capacity = ems->emsFreeBytes() / kPlotUnitSize;
  if (capacity == 0) return false;
  uint16_t handle = ems->emsAllocate(capacity * static_cast<uint32_t>(kPlotUnitSize));
  if (handle == 0) return false;
  store.ems = ems;
  store.emsHandle = handle;
  store.emsMode = true;
  // At most 65535 pages of 16 KB: the capacity stays below 2^31.
  store.unitCapacity = static_cast<int32_t>(capacity);
  store.console.write(emsCapacityLine(store.unitCapacity));
  return true;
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
  if (store.emsMode) {
    PlotUnitBytes bytes = encodePlotUnit(store.currentUnit);
    uint8_t status =
        store.ems->emsWrite(store.emsHandle, emsAddress(n), bytes.data(), kPlotUnitSize);
    if (status != kEmsOk) {
      store.console.write(emsErrorLine(status));
      store.writeFailed = true;
    }
    return;
  }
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
  if (store.emsMode) {
    // A failed move brings nothing in, so the register keeps what it held.
    PlotUnitBytes bytes;
    if (store.ems->emsRead(store.emsHandle, emsAddress(n), bytes.data(), kPlotUnitSize) == kEmsOk) {
      store.currentUnit = decodePlotUnit(bytes);
    }
    return;
  }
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
    store.console.write(unitWriteErrorLine(store.unitCount));
    return;
  }
  store.bandHeads[static_cast<size_t>(band)] = store.unitCount + 1;
  ++store.unitCount;
}

void releaseStore(UnitStore& store) {
  if (!store.emsMode) return;
  uint8_t status = store.ems->emsFree(store.emsHandle);
  if (status != kEmsOk) store.console.write(emsErrorLine(status));
  // The handle is gone either way: no unit can be reached any more.
  store.emsMode = false;
  store.emsHandle = 0;
  store.unitCapacity = 0;
  store.ems = nullptr;
}

}  // namespace qorda

#include "print/driver/store_report.h"

#include <string>

#include "common/text.h"

namespace qorda {

std::string emsCapacityLine(int32_t capacity) {
  return rightAligned(capacity, 5) + " units acquired on EMS memory.\n";
}

std::string mainCapacityLine(int32_t capacity) {
  return std::to_string(capacity) + " units acquired on main memory.\n";
}

std::string emsErrorLine(int status) { return "EMS error No." + std::to_string(status) + "\n"; }

std::string unitWriteErrorLine(int32_t unitCount) {
  return "unit write error" + std::to_string(unitCount) + "\n";
}

void openStore(UnitStore& store, ExpandedMemory* ems, bool useEms, TextOutput& console) {
  if (setUpExpandedStore(store, ems, useEms)) {
    console.write(emsCapacityLine(store.unitCapacity()));
    return;
  }
  setUpMainStore(store);
  if (store.unitCapacity() > 0) console.write(mainCapacityLine(store.unitCapacity()));
}

void closeStore(UnitStore& store, TextOutput& console) {
  MoveStatus status = releaseStore(store);
  if (status != kMoveDone) console.write(emsErrorLine(status));
}

}  // namespace qorda

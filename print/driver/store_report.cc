/*
 * Turns the state of the unit store into console text, and opens and closes the store with that
 * reporting attached. The line functions only build strings, while openStore and closeStore act on
 * the store and write to the console they are given. openStore comes first, because the capacity
 * and the dropped count are read from the store it sets up.
 */
#include "print/driver/store_report.h"

#include <string>

#include "common/text.h"
#include "platform/expanded_memory.h"
#include "print/store/plot_unit.h"

namespace qorda {

std::string emsCapacityLine(int32_t capacity) {
  // Five columns is a minimum width: 7 is padded with four blanks, while 2396745 is written in
  // full.
  return rightAligned(capacity, 5) + " units acquired on EMS memory.\n";
}

std::string mainCapacityLine(int32_t capacity) {
  return std::to_string(capacity) + " units acquired on main memory.\n";
}

std::string emsErrorLine(int status) { return "EMS error No." + std::to_string(status) + "\n"; }

std::string unitWriteErrorLine(int32_t unitCount) {
  return "unit write error" + std::to_string(unitCount) + "\n";
}

std::string droppedUnitsLines(const UnitStore& store, bool useEms) {
  if (store.droppedUnits <= 0) return "";
  // Widened before the addition, so that neither this sum nor the byte count below is confined to
  // 32 bits.
  const int64_t total = int64_t{store.unitCount} + store.droppedUnits;
  // Rounds up to whole pages: 1171 units of 14 bytes take 16394 bytes, 10 more than one page, so
  // the result is 2.
  const int64_t pages =
      (total * static_cast<int64_t>(kPlotUnitSize) + kEmsPageSize - 1) / kEmsPageSize;
  std::string lines = std::to_string(store.droppedUnits) + " units dropped: the unit store holds " +
                      std::to_string(store.unitCapacity()) + " units.\n";
  if (pages > kEmsMaxPages) {
    return lines + "The drawing's " + std::to_string(total) + " units need " +
           std::to_string(pages) + " pages of expanded memory, more than QORDA_EMS_PAGES gives (" +
           std::to_string(kEmsMaxPages) + ").\n";
  }
  return lines + (useEms ? "" : "-EMS=1 and ") + "QORDA_EMS_PAGES=" + std::to_string(pages) +
         " (pages of 16 KB) give the store room for the drawing's " + std::to_string(total) +
         " units.\n";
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

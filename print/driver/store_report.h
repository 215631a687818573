// The console lines about the unit store: its capacity at start-up, the
// failures of expanded memory as they happen, a failed release at the end.
#ifndef QORDA_PRINT_DRIVER_STORE_REPORT_H_
#define QORDA_PRINT_DRIVER_STORE_REPORT_H_

#include <cstdint>
#include <string>

#include "common/text_output.h"
#include "print/store/unit_store.h"

namespace qorda {

std::string emsCapacityLine(int32_t capacity);   // " 1170 units acquired on EMS memory."
std::string mainCapacityLine(int32_t capacity);  // "16000 units acquired on main memory."
std::string emsErrorLine(int status);            // "EMS error No.131"
std::string unitWriteErrorLine(int32_t unitCount);

// The lines after a file whose units did not all fit: how many were
// dropped and what the store holds, then how much expanded memory
// (QORDA_EMS_PAGES, with EMS=1 when it was off) holds the whole drawing;
// empty when nothing was dropped.
std::string droppedUnitsLines(const UnitStore& store, bool useEms);

// Writes the store's failures on `console` the moment the store meets them.
class StoreFaultLines : public StoreFaults {
 public:
  explicit StoreFaultLines(TextOutput& console) : console_(console) {}
  void unitNotStored(MoveStatus status) override { console_.write(emsErrorLine(status)); }
  void unitLost(int32_t unitCount) override { console_.write(unitWriteErrorLine(unitCount)); }

 private:
  TextOutput& console_;
};

// Start-up: expanded memory when wanted and it takes the store, else main
// memory; writes the capacity line of the memory taken (none when there is
// no store: unitCapacity() is then 0).
void openStore(UnitStore& store, ExpandedMemory* ems, bool useEms, TextOutput& console);

// End of the program: releases the store, writing the status of a refused
// release.
void closeStore(UnitStore& store, TextOutput& console);

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_STORE_REPORT_H_

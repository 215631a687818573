// The stored drawing elements of one file, numbered from 1, filed into one
// list per band (newest first), reached through the current-unit register.
// The units live in main memory (six parallel arrays, at most 16000 units)
// or in expanded memory (consecutive 14-byte records, one handle).
#ifndef QORDA_PRINT_STORE_UNIT_STORE_H_
#define QORDA_PRINT_STORE_UNIT_STORE_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "print/run/bands.h"
#include "print/store/plot_unit.h"

namespace qorda {

class ExpandedMemory;

constexpr int32_t kMainMemoryUnits = 16000;

struct UnitStore {
  explicit UnitStore(Console& c) : console(c) { bandHeads.fill(-1); }

  Console& console;      // capacity lines and write errors
  PlotUnit currentUnit;  // the current-unit register
  std::array<int32_t, kBandCount> bandHeads;
  int32_t unitCount = 0;     // units appended for the current file
  int32_t unitCapacity = 0;  // 0 = no store
  int32_t droppedUnits = 0;  // appends refused for the current file
  bool emsMode = false;
  uint16_t emsHandle = 0;
  bool writeFailed = false;

  // Main memory: indexed by unit number - 1.
  std::vector<uint16_t> attrs;
  std::vector<int16_t> row1s, row2s, col1s, col2s;
  std::vector<int32_t> nexts;

  ExpandedMemory* ems = nullptr;  // the manager when emsMode
};

// The store's console lines.
std::string emsCapacityLine(int32_t capacity);  // "2396745 units acquired on EMS memory."
std::string emsErrorLine(int status);           // "EMS error No.131"
std::string unitWriteErrorLine(int32_t unitCount);

// Tries expanded memory (when wanted and present): every byte the manager
// has free, as many 14-byte units as fit, in one handle; writes the
// capacity line on success.  Returns whether the store now lives there;
// when not, nothing is written and the manager keeps all its pages.
bool setUpExpandedStore(UnitStore& store, ExpandedMemory* ems, bool useEms);

// Reserves up to `capacity` units (at most 16000) in main memory and writes
// the capacity line when there is any.
void setUpMainStore(UnitStore& store, int32_t capacity = kMainMemoryUnits);

// Start of a file: every band list empty, numbering from 1 again.
void resetBandHeads(UnitStore& store);

// Unit n into / from the current-unit register; numbers above the capacity
// are ignored.
void readUnit(UnitStore& store, int32_t n);
void writeUnit(UnitStore& store, int32_t n);

// Pushes the register onto band list b as unit unitCount + 1.  A full store
// neither counts nor links the unit (droppedUnits counts it); a band beyond
// the table drops it silently (it reaches no band the page prints).
void appendUnit(UnitStore& store, int16_t band);

// End of the program: releases the expanded-memory handle, writing
// "EMS error No." and the status on failure.  The store holds no unit
// afterwards.  Main memory is left to the process's end.
void releaseStore(UnitStore& store);

}  // namespace qorda

#endif  // QORDA_PRINT_STORE_UNIT_STORE_H_

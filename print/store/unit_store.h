// The stored drawing elements of one file, numbered from 1, filed into one
// list per band (newest first), reached through the current-unit register.
// The units live in a UnitMemory: main memory (six parallel arrays, at most
// 16000 units) or expanded memory (consecutive 14-byte records, one handle).
// The store writes nothing on the console: its failures go to a StoreFaults
// listener as they happen.
#ifndef QORDA_PRINT_STORE_UNIT_STORE_H_
#define QORDA_PRINT_STORE_UNIT_STORE_H_

#include <array>
#include <cstdint>
#include <memory>

#include "print/run/bands.h"
#include "print/store/plot_unit.h"
#include "print/store/unit_memory.h"

namespace qorda {

class ExpandedMemory;

// Hears of the store's failures at the moment they happen.
class StoreFaults {
 public:
  virtual ~StoreFaults() = default;
  // Storing a unit failed with this status; the unit was not stored.
  virtual void unitNotStored(MoveStatus status) = 0;
  // appendUnit lost its unit; `unitCount` units are kept.
  virtual void unitLost(int32_t unitCount) = 0;
};

struct UnitStore {
  // `listener` (may be null: failures pass unheard) outlives the store.
  explicit UnitStore(StoreFaults* listener = nullptr) : faults(listener) { bandHeads.fill(-1); }

  // Units the store can hold; 0 = no store.
  int32_t unitCapacity() const { return memory ? memory->capacity() : 0; }

  PlotUnit currentUnit;  // the current-unit register
  std::array<int32_t, kBandCount> bandHeads;
  int32_t unitCount = 0;     // units appended for the current file
  int32_t droppedUnits = 0;  // appends refused for the current file
  bool writeFailed = false;
  // At this unitCount the memory is told that records are being written
  // in place (UnitMemory::prepareAhead), and gives the next.
  int32_t prepareMark = INT32_MAX;
  std::unique_ptr<UnitMemory> memory;  // null: no store
  StoreFaults* faults;
};

// Tries expanded memory (when wanted and present): every byte the manager
// has free, as many 14-byte units as fit, in one handle.  Returns whether
// the store now lives there; when not, the manager keeps all its pages.
bool setUpExpandedStore(UnitStore& store, ExpandedMemory* ems, bool useEms);

// Reserves up to `capacity` units (at most 16000) in main memory; none when
// `capacity` is 0 or less.
void setUpMainStore(UnitStore& store, int32_t capacity = kMainMemoryUnits);

// Start of a file: every band list empty, numbering from 1 again.
void resetBandHeads(UnitStore& store);

// Unit n into the current-unit register, which is returned.  Numbers
// outside the store, and a failed move, leave the register as it was.
const PlotUnit& readUnit(UnitStore& store, int32_t n);

// The register as unit n; numbers outside the store are ignored.  A failed
// move sets writeFailed and is told to the listener.
void writeUnit(UnitStore& store, int32_t n);

// For threads that draw while the band walk relinks: unit n's drawing
// fields (all but next), not through the register and without a move;
// false for a number outside the store or a memory that cannot be read so.
bool peekUnit(const UnitStore& store, int32_t n, PlotUnit& unit);

// Unit n's link read the same way, for threads that walk the band lists
// while nothing relinks them; false as for peekUnit.
bool peekNext(const UnitStore& store, int32_t n, int32_t& next);

// Sets unit n's link alone (the register is untouched); numbers outside the
// store are ignored.  A failed move sets writeFailed and is told to the
// listener.
void writeNext(UnitStore& store, int32_t n, int32_t next);

// The store's units as 14-byte records where they lie (see
// UnitMemory::recordsInPlace), or nullptr; units 1 to unitCapacity() are
// there.  A link written there is no move and cannot fail.
inline uint8_t* unitRecords(UnitStore& store) {
  return store.memory ? store.memory->recordsInPlace() : nullptr;
}
inline const uint8_t* unitRecords(const UnitStore& store) {
  return store.memory ? store.memory->recordsInPlace() : nullptr;
}

// appendUnit for a store that is full or whose records do not lie in
// place.
void appendUnitByMove(UnitStore& store, int16_t band);

// Tells the memory that records are being written in place, at prepareMark.
void prepareRecordsAhead(UnitStore& store);

// Pushes the register onto band list b as unit unitCount + 1.  A full store
// neither counts nor links the unit (droppedUnits counts it); a band beyond
// the table drops it silently (it reaches no band the page prints).  Where
// the records lie, the bytes a move would write are written there: no move
// to fail.
// appendUnit's step where the store has room (unitCount below its
// capacity), `records` are its unitRecords and band b is in the table.
inline void appendUnitInPlace(UnitStore& store, uint8_t* records, int16_t band) {
  int32_t& head = store.bandHeads[static_cast<size_t>(band)];
  store.currentUnit.next = head;
  encodePlotUnitAt(records + static_cast<size_t>(store.unitCount) * kPlotUnitSize,
                   store.currentUnit);
  store.writeFailed = false;
  head = ++store.unitCount;
  if (store.unitCount >= store.prepareMark) prepareRecordsAhead(store);
}

inline void appendUnit(UnitStore& store, int16_t band) {
  if (band < 0 || band >= kBandCount) return;  // reaches no band the page prints
  uint8_t* records = nullptr;
  if (store.memory == nullptr || store.unitCount >= store.memory->capacity() ||
      (records = store.memory->recordsInPlace()) == nullptr) {
    appendUnitByMove(store, band);
    return;
  }
  appendUnitInPlace(store, records, band);
}

// End of the program: gives expanded memory back and returns the status of
// the release (not 0: the manager refused); the store holds no unit
// afterwards.  Main memory is left to the process's end.
MoveStatus releaseStore(UnitStore& store);

}  // namespace qorda

#endif  // QORDA_PRINT_STORE_UNIT_STORE_H_

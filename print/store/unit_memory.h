// Where the units of the store live: numbered from 1 to capacity(), in main
// memory or in expanded memory.  The store reaches its memory only through
// this interface.
#ifndef QORDA_PRINT_STORE_UNIT_MEMORY_H_
#define QORDA_PRINT_STORE_UNIT_MEMORY_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "print/store/plot_unit.h"

namespace qorda {

class ExpandedMemory;

constexpr int32_t kMainMemoryUnits = 16000;

// The outcome of a move: 0 done, anything else the expanded-memory manager's
// status, passed on unchanged.
using MoveStatus = uint8_t;
constexpr MoveStatus kMoveDone = 0;

class UnitMemory {
 public:
  virtual ~UnitMemory() = default;

  // Units the memory holds; the callers keep n within 1 to capacity().
  // Not a virtual call: the store asks it for every unit it files.
  int32_t capacity() const { return capacity_; }
  // Stores `unit` as unit n; on a failure nothing is stored.
  virtual MoveStatus store(int32_t n, const PlotUnit& unit) = 0;
  // Unit n, or nothing when it could not be brought in.
  virtual std::optional<PlotUnit> load(int32_t n) = 0;
  // End of the program: gives back what the process's end would not.
  virtual MoveStatus release() = 0;

  // For threads that draw while the band walk relinks: the drawing fields
  // of unit n (all but next) read where they lie, without a move; false
  // when this memory cannot be read so now (nothing is read).  Safe beside
  // storeNext of any unit.
  virtual bool peekFields(int32_t n, PlotUnit& unit) const = 0;
  // The link of unit n read the same way, for threads that walk the lists
  // while nothing rewrites them; false when peekFields would be.
  virtual bool peekNext(int32_t n, int32_t& next) const = 0;
  // Stores only the link of unit n; its other fields stay as they are.
  virtual MoveStatus storeNext(int32_t n, int32_t next) = 0;

  // The units as consecutive 14-byte records, unit n at byte (n - 1) x 14,
  // to be read and relinked where they lie; nullptr when this memory does
  // not hold them so or cannot be reached so now.  Safe beside peekFields
  // and storeNext as they are.
  virtual uint8_t* recordsInPlace() { return nullptr; }

  // The store is about to write the records of the units after the first
  // `unitCount` where they lie: a memory may have their host pages made
  // ahead of the writes, off the writing thread.  Returns the unit count at
  // which to be told again (INT32_MAX: never).
  virtual int32_t prepareAhead(int32_t unitCount) {
    (void)unitCount;
    return INT32_MAX;
  }

 protected:
  explicit UnitMemory(int32_t capacity) : capacity_(capacity) {}
  int32_t capacity_;
};

// Six parallel arrays indexed by unit number - 1: the five words and the link.
class MainUnitMemory : public UnitMemory {
 public:
  // Room for `capacity` units, held at 1 to 16000 by the caller.
  explicit MainUnitMemory(int32_t capacity);

  MoveStatus store(int32_t n, const PlotUnit& unit) override;
  std::optional<PlotUnit> load(int32_t n) override;
  // Main memory is left to the process's end.
  MoveStatus release() override { return kMoveDone; }
  bool peekFields(int32_t n, PlotUnit& unit) const override;
  bool peekNext(int32_t n, int32_t& next) const override;
  MoveStatus storeNext(int32_t n, int32_t next) override;

 private:
  std::vector<uint16_t> attrs_;
  std::vector<int16_t> row1s_, row2s_, col1s_, col2s_;
  std::vector<int32_t> nexts_;
};

// One handle of the manager holding the units as consecutive 14-byte
// records: unit n at byte (n - 1) x 14.  Every access is one move; nothing
// is cached.
class ExpandedUnitMemory : public UnitMemory {
 public:
  // Every byte the manager has free, as many units as fit, in one handle;
  // nullptr when not wanted, no manager is present, nothing is free or the
  // manager refuses (it then keeps all its pages).
  static std::unique_ptr<ExpandedUnitMemory> acquire(ExpandedMemory* ems, bool useEms);

  ExpandedUnitMemory(ExpandedMemory& ems, uint16_t handle, int32_t capacity);
  ~ExpandedUnitMemory() override;

  MoveStatus store(int32_t n, const PlotUnit& unit) override;
  std::optional<PlotUnit> load(int32_t n) override;
  // Frees the handle; it is gone whatever the manager answers, and the
  // capacity with it.
  MoveStatus release() override;
  // In place while the manager lets the handle be read so (not while a
  // test has moves set to fail).
  bool peekFields(int32_t n, PlotUnit& unit) const override;
  bool peekNext(int32_t n, int32_t& next) const override;
  MoveStatus storeNext(int32_t n, int32_t next) override;
  // While the manager lets the handle be read so, as peekFields.
  uint8_t* recordsInPlace() override;
  // A thread of its own makes the pages of the records a little ahead of
  // the units written (from the first megabyte on), so that the reading
  // of a large drawing does not wait for page faults.
  int32_t prepareAhead(int32_t unitCount) override;

  uint16_t handle() const { return handle_; }

  // The unit count at which a store first calls prepareAhead.
  static constexpr int32_t kFirstPrepared = (1 << 20) / static_cast<int32_t>(kPlotUnitSize);

 private:
  class PagePreparer;

  ExpandedMemory& ems_;
  uint16_t handle_;
  std::unique_ptr<PagePreparer> preparer_;  // made at the first prepareAhead
};

}  // namespace qorda

#endif  // QORDA_PRINT_STORE_UNIT_MEMORY_H_

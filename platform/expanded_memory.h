// Expanded memory: a manager of our own standing in for a LIM EMS 4.0
// driver.  It owns a pool of 16 KB pages and hands them out by handle; the
// program never maps a page, it moves byte ranges in and out.  Results and
// status codes mean what LIM 4.0 gives them.
//
// The pool's size comes from QORDA_EMS_PAGES (pages of 16 KB, default 2048
// = 32 MB, the most a LIM 4.0 manager offers; at most 65535; 0 = no manager).
// A handle's memory is reserved as address space when it is allocated and
// only the pages written take host memory.
#ifndef QORDA_PLATFORM_EXPANDED_MEMORY_H_
#define QORDA_PLATFORM_EXPANDED_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/environment.h"

namespace qorda {

constexpr uint32_t kEmsPageSize = 16384;
constexpr uint32_t kEmsDefaultPages = 2048;
constexpr uint32_t kEmsMaxPages = 65535;
constexpr uint32_t kEmsMaxMove = 1024 * 1024;  // the longest region one move takes

// LIM 4.0 status codes (the byte the driver returns in AH).
constexpr uint8_t kEmsOk = 0x00;
constexpr uint8_t kEmsInternalError = 0x80;
constexpr uint8_t kEmsInvalidHandle = 0x83;
constexpr uint8_t kEmsNoMoreHandles = 0x85;
constexpr uint8_t kEmsMorePagesThanTotal = 0x87;
constexpr uint8_t kEmsMorePagesThanFree = 0x88;
constexpr uint8_t kEmsZeroPages = 0x89;
constexpr uint8_t kEmsMovePastHandle = 0x93;
constexpr uint8_t kEmsMoveTooLong = 0x96;

// Has the host make the pages of `bytes` bytes from `start` (memory in
// place of a handle) ready to be written, so that the first writes there
// take no page fault; a hint that changes no byte and may do nothing.
// Safe from any thread while the handle is allocated.
void prepareForWriting(uint8_t* start, size_t bytes);

// The pool size QORDA_EMS_PAGES asks for: unset, empty or not a plain
// decimal number gives the default; more than 65535 gives 65535.
uint32_t emsPagesFromEnvironment(const Environment& env);

class ExpandedMemory {
 public:
  // A manager of `pages` pages (held at 65535); 0 pages: no manager present.
  explicit ExpandedMemory(uint32_t pages);
  ~ExpandedMemory();
  ExpandedMemory(const ExpandedMemory&) = delete;
  ExpandedMemory& operator=(const ExpandedMemory&) = delete;

  // Whether a manager is there; asked before any other operation.
  bool emsPresent() const { return totalPages_ > 0; }
  // Unallocated pages x 16384; 0 when no manager is present.
  uint32_t emsFreeBytes();
  // A handle of `bytes` rounded up to whole pages, or 0 when the manager
  // refuses (no manager, 0 pages, more pages than it has free, no handle).
  uint16_t emsAllocate(uint32_t bytes);
  // Gives the handle's pages back; kEmsInvalidHandle for an unknown handle.
  uint8_t emsFree(uint16_t handle);
  // Moves `count` bytes from `buffer` to byte address `address` of the
  // handle's memory, or back; a range may cross any number of page ends.
  // Nothing moves when the status is not kEmsOk.
  uint8_t emsWrite(uint16_t handle, uint32_t address, const void* buffer, uint32_t count);
  uint8_t emsRead(uint16_t handle, uint32_t address, void* buffer, uint32_t count);

  // The handle's memory, to be read where it lies, or nullptr for an unknown
  // handle and while moves are set to fail.  Reading there is no call to
  // the manager.
  const uint8_t* memoryInPlace(uint16_t handle) const {
    if (failingMoves_ > 0 || handle == 0 || handle > handles_.size()) return nullptr;
    return handles_[handle - 1u].memory;
  }
  // The same, to be written where it lies; writing there is no call either.
  uint8_t* memoryInPlace(uint16_t handle) {
    if (failingMoves_ > 0 || handle == 0 || handle > handles_.size()) return nullptr;
    return handles_[handle - 1u].memory;
  }

  // Test hook: the next `moves` moves fail with `status` and move nothing.
  void failMoves(uint8_t status, int moves = 1) {
    failStatus_ = status;
    failingMoves_ = moves;
  }
  // Test hook: calls made to the manager (every operation but emsPresent).
  int64_t calls() const { return calls_; }

 private:
  struct Handle {
    uint8_t* memory = nullptr;  // nullptr: the slot is free
    uint32_t pages = 0;
  };
  uint8_t checkMove(uint16_t handle, uint32_t address, uint32_t count);

  uint32_t totalPages_;
  uint32_t freePages_;
  std::vector<Handle> handles_;  // slot i holds handle i + 1
  uint8_t failStatus_ = kEmsOk;
  int failingMoves_ = 0;
  int64_t calls_ = 0;
};

}  // namespace qorda

#endif  // QORDA_PLATFORM_EXPANDED_MEMORY_H_

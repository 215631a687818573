#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/expanded_memory.h"

namespace qorda {
namespace {

// A LIM manager hands out handles 1 to 255 (0 is the system's own).
constexpr size_t kMaxHandles = 255;

size_t mappedSize(uint32_t pages) { return static_cast<size_t>(pages) * kEmsPageSize; }

}  // namespace

uint32_t emsPagesFromEnvironment(const Environment& env) {
  std::string_view text(env.emsPages);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return kEmsDefaultPages;
  }
  uint32_t pages = 0;
  for (char c : text) {
    pages = pages * 10 + static_cast<uint32_t>(c - '0');
    if (pages > kEmsMaxPages) return kEmsMaxPages;  // before it can overflow
  }
  return pages;
}

ExpandedMemory::ExpandedMemory(uint32_t pages)
    : totalPages_(pages > kEmsMaxPages ? kEmsMaxPages : pages), freePages_(totalPages_) {}

ExpandedMemory::~ExpandedMemory() {
  for (Handle& h : handles_) {
    if (h.memory != nullptr) ::munmap(h.memory, mappedSize(h.pages));
  }
}

void prepareForWriting(uint8_t* start, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) / page * page;
  const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
  // A host without the advice (before Linux 5.14) refuses it: the pages
  // are then made as they are first written.
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

uint32_t ExpandedMemory::emsFreeBytes() {
  ++calls_;
  return freePages_ * kEmsPageSize;
}

uint16_t ExpandedMemory::emsAllocate(uint32_t bytes) {
  ++calls_;
  if (!emsPresent()) return 0;
  uint32_t pages = bytes / kEmsPageSize + (bytes % kEmsPageSize != 0 ? 1 : 0);
  // Zero pages, more than the pool or more than is free: refused, as LIM
  // 4.0 refuses them (89h, 87h, 88h).
  if (pages == 0 || pages > totalPages_ || pages > freePages_) return 0;
  size_t slot = 0;
  while (slot < handles_.size() && handles_[slot].memory != nullptr) ++slot;
  if (slot == kMaxHandles) return 0;  // 85h: no handle left
  // Address space only: an anonymous mapping takes host memory page by
  // page as it is written, so a 32 MB store for a small drawing costs
  // what the drawing needs.
  void* memory = ::mmap(nullptr, mappedSize(pages), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return 0;
  if (slot == handles_.size()) handles_.push_back({});
  handles_[slot] = {static_cast<uint8_t*>(memory), pages};
  freePages_ -= pages;
  return static_cast<uint16_t>(slot + 1);
}

uint8_t ExpandedMemory::emsFree(uint16_t handle) {
  ++calls_;
  if (handle == 0 || handle > handles_.size() || handles_[handle - 1u].memory == nullptr) {
    return kEmsInvalidHandle;
  }
  Handle& h = handles_[handle - 1u];
  if (::munmap(h.memory, mappedSize(h.pages)) != 0) return kEmsInternalError;
  freePages_ += h.pages;
  h = {};
  return kEmsOk;
}

uint8_t ExpandedMemory::checkMove(uint16_t handle, uint32_t address, uint32_t count) {
  ++calls_;
  if (failingMoves_ > 0) {
    --failingMoves_;
    return failStatus_;
  }
  if (handle == 0 || handle > handles_.size() || handles_[handle - 1u].memory == nullptr) {
    return kEmsInvalidHandle;
  }
  if (count > kEmsMaxMove) return kEmsMoveTooLong;
  uint64_t end = static_cast<uint64_t>(address) + count;
  if (end > mappedSize(handles_[handle - 1u].pages)) return kEmsMovePastHandle;
  return kEmsOk;
}

uint8_t ExpandedMemory::emsWrite(uint16_t handle, uint32_t address, const void* buffer,
                                 uint32_t count) {
  uint8_t status = checkMove(handle, address, count);
  if (status == kEmsOk && count > 0) {
    std::memcpy(handles_[handle - 1u].memory + address, buffer, count);
  }
  return status;
}

uint8_t ExpandedMemory::emsRead(uint16_t handle, uint32_t address, void* buffer, uint32_t count) {
  uint8_t status = checkMove(handle, address, count);
  if (status == kEmsOk && count > 0) {
    std::memcpy(buffer, handles_[handle - 1u].memory + address, count);
  }
  return status;
}

}  // namespace qorda

/*
 * Exercises ExpandedMemory, a pool of 16384-byte pages handed out by handle, through its public
 * calls. The tests build a pool of a chosen size, allocate from it, move bytes with emsWrite and
 * emsRead, and compare status codes and emsFreeBytes. Every test makes its own managers, so no
 * state passes from one to the next. The last two watch the resident memory of the process and the
 * pool size taken from an Environment.
 */
#include "platform/expanded_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>

namespace qorda {
namespace {

// Pages an allocation of `bytes` takes from a fresh manager, or -1 when it
// is refused.
int pagesTaken(uint32_t poolPages, uint32_t bytes) {
  ExpandedMemory ems(poolPages);
  uint32_t before = ems.emsFreeBytes();
  // A refusal shows as handle 0.
  if (ems.emsAllocate(bytes) == 0) return -1;
  return static_cast<int>((before - ems.emsFreeBytes()) / kEmsPageSize);
}

TEST(ExpandedMemory, AllocationRoundsUpToWholePagesAndRefusesWhatItHasNot) {
  EXPECT_EQ(1, pagesTaken(8, 1));
  // 16384 bytes fill one page exactly; one byte more takes a second.
  EXPECT_EQ(1, pagesTaken(8, 16384));
  EXPECT_EQ(2, pagesTaken(8, 16385));
  EXPECT_EQ(8, pagesTaken(8, 8 * 16384));
  EXPECT_EQ(-1, pagesTaken(8, 8 * 16384 + 1));  // more pages than the pool
  EXPECT_EQ(-1, pagesTaken(8, 0));              // zero pages are refused
  EXPECT_EQ(-1, pagesTaken(0, 16384));          // no manager
}

TEST(ExpandedMemory, FreePagesShrinkWithEachHandleAndComeBackOnRelease) {
  ExpandedMemory ems(4);
  EXPECT_EQ(4u * 16384, ems.emsFreeBytes());
  uint16_t a = ems.emsAllocate(3 * 16384);
  ASSERT_NE(0, a);
  EXPECT_EQ(16384u, ems.emsFreeBytes());
  EXPECT_EQ(0, ems.emsAllocate(2 * 16384));  // more than is free
  // 100 bytes still cost the whole last page, so the free count drops from 16384 to 0.
  uint16_t b = ems.emsAllocate(100);
  ASSERT_NE(0, b);
  EXPECT_NE(a, b);
  EXPECT_EQ(0u, ems.emsFreeBytes());

  EXPECT_EQ(kEmsOk, ems.emsFree(a));
  // The handle b keeps its page: 4 - 1 = 3 pages are free.
  EXPECT_EQ(3u * 16384, ems.emsFreeBytes());
  EXPECT_EQ(kEmsInvalidHandle, ems.emsFree(a));  // already given back
  EXPECT_EQ(kEmsInvalidHandle, ems.emsFree(0));
  EXPECT_EQ(kEmsInvalidHandle, ems.emsFree(200));
  uint8_t byte = 1;
  EXPECT_EQ(kEmsInvalidHandle, ems.emsWrite(a, 0, &byte, 1));
  EXPECT_EQ(kEmsInvalidHandle, ems.emsRead(a, 0, &byte, 1));
}

TEST(ExpandedMemory, HandsOutAtMost255Handles) {
  // With 300 pages the handles run out before the pool does: 300 - 255 = 45 pages are still free
  // when the 256th allocation is refused.
  ExpandedMemory ems(300);
  for (int i = 0; i < 255; ++i) ASSERT_NE(0, ems.emsAllocate(1)) << i;
  EXPECT_EQ(45u * 16384, ems.emsFreeBytes());
  EXPECT_EQ(0, ems.emsAllocate(1));
  EXPECT_EQ(kEmsOk, ems.emsFree(17));
  EXPECT_EQ(17, ems.emsAllocate(1));  // the freed slot is handed out again
}

TEST(ExpandedMemory, MoveAcrossAPageEndRoundTrips) {
  ExpandedMemory ems(2);
  uint16_t h = ems.emsAllocate(2 * 16384);
  ASSERT_NE(0, h);
  std::array<uint8_t, 14> record{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  // The record covers addresses 16378 to 16391, so the move has to be split at 16384.
  ASSERT_EQ(kEmsOk, ems.emsWrite(h, 16384 - 6, record.data(), 14));

  std::array<uint8_t, 14> back{};
  ASSERT_EQ(kEmsOk, ems.emsRead(h, 16384 - 6, back.data(), 14));
  EXPECT_EQ(record, back);
  // The last six bytes of page 0 and the first eight of page 1.
  std::array<uint8_t, 6> tail{};
  // Reading the two parts apart checks where the bytes really lie: a write and a read that split
  // the record wrongly in the same way would still agree above.
  std::array<uint8_t, 8> head{};
  ASSERT_EQ(kEmsOk, ems.emsRead(h, 16384 - 6, tail.data(), 6));
  ASSERT_EQ(kEmsOk, ems.emsRead(h, 16384, head.data(), 8));
  EXPECT_EQ((std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}), tail);
  EXPECT_EQ((std::array<uint8_t, 8>{7, 8, 9, 10, 11, 12, 13, 14}), head);
}

TEST(ExpandedMemory, MovesOutsideTheHandleFailWithTheirStatusAndMoveNothing) {
  ExpandedMemory ems(4);
  uint16_t h = ems.emsAllocate(2 * 16384);  // 2 pages: addresses 0 to 32767
  ASSERT_NE(0, h);
  struct Case {
    uint32_t address;
    uint32_t count;
    uint8_t status;
  };
  // The handle holds 32768 bytes, so a move fits while address + count is at most 32768: 32754 +
  // 14 just fits. In 32 bits 0xFFFFFFF8 + 14 comes to 6, which a plain sum would take for a valid
  // end.
  const Case cases[] = {
      {32768 - 14, 14, kEmsOk},              // the last record that fits
      {32768 - 13, 14, kEmsMovePastHandle},  // one byte past the end
      {32768, 1, kEmsMovePastHandle},
      {0xFFFFFFF8u, 14, kEmsMovePastHandle},  // the end would wrap past 2^32
      {0, 32768, kEmsOk},
      {0, 32769, kEmsMovePastHandle},
  };
  std::string data(32769, 'x');
  for (const Case& c : cases) {
    // The filler differs from the 'x' written before, so a refused read that copied even one byte
    // would show.
    std::string buffer(c.count, '?');
    EXPECT_EQ(c.status, ems.emsWrite(h, c.address, data.data(), c.count)) << c.address;
    EXPECT_EQ(c.status, ems.emsRead(h, c.address, buffer.data(), c.count)) << c.address;
    if (c.status != kEmsOk) {
      EXPECT_EQ(std::string(c.count, '?'), buffer) << c.address;
    }
  }

  // The handle is twice the longest move, so kEmsMaxMove + 1 bytes lie well inside it and only the
  // length limit can refuse them.
  ExpandedMemory big(kEmsMaxPages);
  uint16_t g = big.emsAllocate(2 * kEmsMaxMove);
  ASSERT_NE(0, g);
  std::string region(kEmsMaxMove + 1, 'r');
  EXPECT_EQ(kEmsOk, big.emsWrite(g, 0, region.data(), kEmsMaxMove));
  EXPECT_EQ(kEmsMoveTooLong, big.emsWrite(g, 0, region.data(), kEmsMaxMove + 1));
}

TEST(ExpandedMemory, InjectedMoveFailureMovesNothingForTheGivenNumberOfMoves) {
  ExpandedMemory ems(1);
  uint16_t h = ems.emsAllocate(16384);
  uint32_t word = 0x11111111;
  ASSERT_EQ(kEmsOk, ems.emsWrite(h, 100, &word, 4));

  // Reads and writes draw on the same count: the write and the read below use up the two failures,
  // and the third move goes through and finds the first word unchanged.
  ems.failMoves(0x80, 2);
  uint32_t other = 0x22222222;
  EXPECT_EQ(0x80, ems.emsWrite(h, 100, &other, 4));
  uint32_t back = 0;
  EXPECT_EQ(0x80, ems.emsRead(h, 100, &back, 4));
  EXPECT_EQ(0u, back);
  EXPECT_EQ(kEmsOk, ems.emsRead(h, 100, &back, 4));
  EXPECT_EQ(0x11111111u, back);
}

// Resident pages of this process, from /proc/self/statm.
long residentPages() {
  // The first two fields of statm are the total and the resident size, both in host pages.
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident;
}

TEST(ExpandedMemory, PagesTakeHostMemoryOnlyAsTheyAreWritten) {
  ExpandedMemory ems(kEmsMaxPages);
  // Taken after the pool is built, so the growth covers the allocation and the moves alone.
  long before = residentPages();
  uint16_t h = ems.emsAllocate(kEmsMaxPages * kEmsPageSize);  // nearly 1 GB
  ASSERT_NE(0, h);
  uint8_t byte = 7;
  // One byte in every 4096th page puts the writes 64 MB apart, so each can touch different host
  // memory while the total stays small.
  for (uint32_t page = 0; page < kEmsMaxPages; page += 4096) {
    ASSERT_EQ(kEmsOk, ems.emsWrite(h, page * kEmsPageSize + 5, &byte, 1));
  }
  uint8_t back = 0;
  ASSERT_EQ(kEmsOk, ems.emsRead(h, kEmsMaxPages * kEmsPageSize - 1, &back, 1));
  EXPECT_EQ(0, back);  // never written: reads as zero
  // Host pages are turned into bytes with the host's own page size, which is not kEmsPageSize.
  long grown = (residentPages() - before) * sysconf(_SC_PAGESIZE);
  EXPECT_LT(grown, 16L * 1024 * 1024);
}

// The pool size for QORDA_EMS_PAGES = `value` ("" also when unset).
uint32_t pagesFor(std::string value) {
  Environment env;
  env.emsPages = std::move(value);
  return emsPagesFromEnvironment(env);
}

TEST(ExpandedMemory, PoolSizeComesFromTheEnvironment) {
  EXPECT_EQ(2048u, pagesFor(""));
  EXPECT_EQ(0u, pagesFor("0"));
  EXPECT_EQ(100u, pagesFor("100"));
  EXPECT_EQ(65535u, pagesFor("65535"));
  EXPECT_EQ(65535u, pagesFor("65536"));
  // This number does not fit in 64 bits; it must end at the limit, not wrap to a small pool. Text
  // that is no plain number, as below, gives the default of 2048 instead.
  EXPECT_EQ(65535u, pagesFor("99999999999999999999"));
  EXPECT_EQ(2048u, pagesFor(""));
  EXPECT_EQ(2048u, pagesFor("12x"));
  EXPECT_EQ(2048u, pagesFor("-5"));

  EXPECT_FALSE(ExpandedMemory(0).emsPresent());
  EXPECT_TRUE(ExpandedMemory(1).emsPresent());
  ExpandedMemory absent(0);
  EXPECT_EQ(0u, absent.emsFreeBytes());
  EXPECT_EQ(0, absent.emsAllocate(1));
  // The constructor applies the limit as well, for callers that bypass the environment.
  EXPECT_EQ(65535u * 16384, ExpandedMemory(70000).emsFreeBytes());
}

}  // namespace
}  // namespace qorda

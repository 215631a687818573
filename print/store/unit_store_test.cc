/*
 * Checks the store through its free functions, on main memory and on expanded memory provided by
 * an ExpandedMemory built for each test. The fixture owns the manager, the store and a listener
 * that logs failures as text, so a test can compare the whole log, order included. Tests that
 * apply to both memories are parameterised; those that need page arithmetic, raw records or forced
 * move failures use expanded memory alone. A unit goes in by filling the register and appending,
 * and comes back through the same register, so tests overwrite the register first where a stale
 * value could pass for a read.
 */
#include "print/store/unit_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/expanded_memory.h"

namespace qorda {
namespace {

// Keeps the failures the store reports, one line each.
class RecordingFaults : public StoreFaults {
 public:
  void unitNotStored(MoveStatus status) override {
    // MoveStatus is an 8-bit integer; std::to_string promotes it and prints a decimal number, so a
    // status of 0x80 is logged as 128.
    log += "not stored " + std::to_string(status) + "\n";
  }
  void unitLost(int32_t unitCount) override {
    log += "lost at " + std::to_string(unitCount) + "\n";
  }
  std::string log;
};

enum class StoreKind { kMain, kExpanded };

// Arguments run row, column, row, column, unlike the order of the assignments below. The link is
// left at its default, so a test that compares whole units sets next itself.
PlotUnit line(int16_t row1, int16_t col1, int16_t row2, int16_t col2, uint16_t attr = 0) {
  PlotUnit u;
  u.attr = attr;
  u.row1 = row1;
  u.row2 = row2;
  u.col1 = col1;
  u.col2 = col2;
  return u;
}

// One store of either kind holding about `units` units.
struct StoreFixture {
  // Setup is checked with EXPECT_TRUE because gtest's ASSERT macros return from the function and
  // cannot be used in a constructor.
  StoreFixture(StoreKind kind, int32_t units) {
    if (kind == StoreKind::kExpanded) {
      // Rounds up to whole pages, so an expanded store usually holds more than was asked: 100
      // units need 1400 bytes, get one page of 16384 and give a capacity of 1170. Tests that need
      // the limit therefore ask unitCapacity().
      uint32_t pages = (static_cast<uint32_t>(units) * 14 + kEmsPageSize - 1) / kEmsPageSize;
      ems = std::make_unique<ExpandedMemory>(pages);
      EXPECT_TRUE(setUpExpandedStore(store, ems.get(), true));
    } else {
      setUpMainStore(store, units);
    }
  }

  uint16_t emsHandle() const {
    // For expanded stores only: on a main-memory store the reference cast throws std::bad_cast.
    return dynamic_cast<const ExpandedUnitMemory&>(*store.memory).handle();
  }

  // The unit numbers of band list b, newest first.
  std::vector<int32_t> list(int16_t band) {
    std::vector<int32_t> numbers;
    // The limit of 100 ends the walk when links are wrong. A cycle would otherwise run forever,
    // and so would a link outside the store: readUnit then leaves the register alone, and its next
    // yields the same number again. The walk overwrites the register.
    for (int32_t n = store.bandHeads[static_cast<size_t>(band)]; n != -1 && numbers.size() < 100;) {
      numbers.push_back(n);
      n = readUnit(store, n).next;
    }
    return numbers;
  }

  // Any link in u is lost, since appending replaces it with the band's old head.
  void append(const PlotUnit& u, int16_t band) {
    store.currentUnit = u;
    appendUnit(store, band);
  }

  // Declaration order matters: members are destroyed in reverse, so the store goes while the
  // manager and the listener it refers to still exist.
  RecordingFaults faults;
  std::unique_ptr<ExpandedMemory> ems;
  UnitStore store{&faults};
};

// The two kinds also cover both append paths. Main memory offers no records in place, so its units
// go through appendUnitByMove; expanded memory normally takes them through appendUnitInPlace.
class EitherStore : public ::testing::TestWithParam<StoreKind> {};

INSTANTIATE_TEST_SUITE_P(Stores, EitherStore,
                         ::testing::Values(StoreKind::kMain, StoreKind::kExpanded),
                         [](const auto& param_info) {
                           return param_info.param == StoreKind::kMain ? "Main" : "Expanded";
                         });

// Units 1 and 3 go to band 2 and unit 2 to band 5. Unit 3 therefore links to 1, skipping 2, and
// unit 1 ends its list with -1.
TEST_P(EitherStore, BandListsAreStacksNewestFirst) {
  StoreFixture f(GetParam(), 1000);
  f.append(line(10, 20, 30, 40), 2);
  f.append(line(-1, -2, -3, -4), 5);
  f.append(line(11, 21, 31, 41), 2);
  EXPECT_EQ(3, f.store.unitCount);
  EXPECT_EQ((std::vector<int32_t>{3, 1}), f.list(2));
  EXPECT_EQ((std::vector<int32_t>{2}), f.list(5));
  EXPECT_EQ(std::vector<int32_t>{}, f.list(0));

  PlotUnit expected = line(10, 20, 30, 40);
  expected.next = -1;
  EXPECT_EQ(expected, readUnit(f.store, 1));
  expected = line(11, 21, 31, 41);
  expected.next = 1;
  EXPECT_EQ(expected, readUnit(f.store, 3));
  EXPECT_EQ(expected, f.store.currentUnit) << "the read goes through the register";
  EXPECT_EQ("", f.faults.log);
}

TEST_P(EitherStore, EveryFieldKeepsItsFullRange) {
  StoreFixture f(GetParam(), 100);
  PlotUnit u = line(-32768, 32767, 32767, -32768, 0xFFFF);
  u.next = 0x7FFFFFFF;
  f.store.currentUnit = u;
  // Unit 7 is written though nothing was appended: writeUnit checks the number against the
  // capacity, not against unitCount.
  writeUnit(f.store, 7);
  EXPECT_FALSE(f.store.writeFailed);
  // Cleared so that a read that brought nothing in could not pass by returning the value just
  // written.
  f.store.currentUnit = PlotUnit{};
  EXPECT_EQ(u, readUnit(f.store, 7));
}

// An arc takes two units, and the angles are appended first. Because lists run newest first, a
// walk then meets the head, unit 2, before its link leads to the angles in unit 1.
TEST_P(EitherStore, AnArcReadsHeadFirstThenItsAngles) {
  StoreFixture f(GetParam(), 100);
  PlotUnit angles =
      line(0x5678, 0x1234, static_cast<int16_t>(0xCDEF), static_cast<int16_t>(0x89AB));
  f.append(angles, 4);
  f.append(line(500, 300, 40, 0, kArcFlag | 0x0009), 4);
  ASSERT_EQ((std::vector<int32_t>{2, 1}), f.list(4));
  readUnit(f.store, 2);
  EXPECT_EQ(kArcFlag | 0x0009, f.store.currentUnit.attr);
  EXPECT_EQ(1, f.store.currentUnit.next);
  readUnit(f.store, 1);
  EXPECT_EQ(0x5678, f.store.currentUnit.row1);
  EXPECT_EQ(static_cast<int16_t>(0x89AB), f.store.currentUnit.col2);
}

TEST_P(EitherStore, NumbersOutsideTheStoreAreIgnored) {
  StoreFixture f(GetParam(), 100);
  int32_t capacity = f.store.unitCapacity();
  f.store.currentUnit = line(1, 2, 3, 4);
  // The last valid number gets its own value, so that the final check shows whether one of the
  // ignored writes below landed on it.
  writeUnit(f.store, capacity);
  for (int32_t n : {capacity + 1, 0, -1}) {
    f.store.currentUnit = line(9, 9, 9, 9);
    writeUnit(f.store, n);
    EXPECT_FALSE(f.store.writeFailed) << n;
    EXPECT_EQ(line(9, 9, 9, 9), readUnit(f.store, n)) << n;  // the register keeps its contents
  }
  EXPECT_EQ(line(1, 2, 3, 4), readUnit(f.store, capacity));
  EXPECT_EQ("", f.faults.log);
}

// At 1170 units both kinds have the same capacity: 1170 x 14 = 16380 bytes, and the 4 left in the
// page hold no further unit. Dropped units are counted but not told to the listener, hence the
// empty log.
TEST_P(EitherStore, AFullStoreNeitherCountsNorLinksFurtherUnits) {
  StoreFixture f(GetParam(), 1170);  // one page of expanded memory
  int32_t capacity = f.store.unitCapacity();
  for (int32_t i = 0; i < capacity; ++i) f.append(line(1, 1, 1, 1), 0);
  // Band 1 is still empty here, so its head must stay -1; the next append tries a band that
  // already has a list, whose head must stay at the last unit stored.
  f.append(line(2, 2, 2, 2), 1);
  f.append(line(2, 2, 2, 2), 0);
  EXPECT_EQ(capacity, f.store.unitCount);
  EXPECT_EQ(2, f.store.droppedUnits);
  EXPECT_EQ(-1, f.store.bandHeads[1]);
  EXPECT_EQ(capacity, f.store.bandHeads[0]);
  EXPECT_EQ("", f.faults.log);
}

// The two refused units use up no number, so the one filed in the last band becomes unit 1.
TEST_P(EitherStore, BandsOutsideTheTableAreNotFiled) {
  StoreFixture f(GetParam(), 100);
  f.append(line(1, 1, 1, 1), kBandCount);
  f.append(line(1, 1, 1, 1), -1);
  f.append(line(1, 1, 1, 1), kBandCount - 1);
  EXPECT_EQ(1, f.store.unitCount);
  EXPECT_EQ(1, f.store.bandHeads[kBandCount - 1]);
}

TEST_P(EitherStore, ANewFileStartsWithEmptyListsAndNumberOne) {
  StoreFixture f(GetParam(), 100);
  // Band 7 receives unit 8 here. After the reset its list must be {1} and not {1, 8}, and unit 1,
  // which held row 0, must read back as row 5.
  for (int16_t b = 0; b < 10; ++b) f.append(line(b, b, b, b), b);
  resetBandHeads(f.store);
  EXPECT_EQ(0, f.store.unitCount);
  for (int32_t head : f.store.bandHeads) EXPECT_EQ(-1, head);
  f.append(line(5, 5, 5, 5), 7);
  EXPECT_EQ((std::vector<int32_t>{1}), f.list(7));
  EXPECT_EQ(5, readUnit(f.store, 1).row1);
  EXPECT_EQ(-1, f.store.currentUnit.next);
}

// Capacity is rounded down to whole records: one page of 16384 bytes gives 1170 units and leaves 4
// bytes unused. The handle still takes those bytes, so the manager reports nothing free until the
// release.
TEST(ExpandedStore, TakesEveryFreeByteDiv14InOneHandle) {
  struct Case {
    uint32_t pages;
    int32_t capacity;
  };
  for (Case c : {Case{1, 1170}, Case{kEmsDefaultPages, 2396745}, Case{kEmsMaxPages, 76694674}}) {
    UnitStore store;
    ExpandedMemory ems(c.pages);
    ASSERT_TRUE(setUpExpandedStore(store, &ems, true));
    EXPECT_EQ(c.capacity, store.unitCapacity()) << c.pages;
    EXPECT_EQ(0u, ems.emsFreeBytes()) << "one handle takes every page";
    EXPECT_EQ(kMoveDone, releaseStore(store));
    EXPECT_EQ(c.pages * kEmsPageSize, ems.emsFreeBytes());
    EXPECT_EQ(0, store.unitCapacity());
  }
}

TEST(ExpandedStore, UnitsAreConsecutive14ByteRecordsAcrossPageEnds) {
  // 2340 is the last unit that fits in two pages: it ends at byte 32760 of 32768.
  StoreFixture f(StoreKind::kExpanded, 2340);
  // Unit 1171 starts at 1170 x 14 = 16380, four bytes before the end of page 0.
  for (int32_t n : {1, 2, 1171, 2340}) {
    PlotUnit u = line(static_cast<int16_t>(n), -2, 3, -4, 0x8123);
    u.next = -n;
    f.store.currentUnit = u;
    writeUnit(f.store, n);
    // Reads the record straight from the manager at (n - 1) x 14. A store and a load that shared a
    // wrong offset would agree with each other and pass the read-back alone.
    PlotUnitBytes raw{};
    ASSERT_EQ(kEmsOk,
              f.ems->emsRead(f.emsHandle(), static_cast<uint32_t>(n - 1) * 14, raw.data(), 14));
    EXPECT_EQ(encodePlotUnit(u), raw) << n;
    f.store.currentUnit = PlotUnit{};
    EXPECT_EQ(u, readUnit(f.store, n)) << n;
  }
}

TEST(ExpandedStore, FallsBackWhenNotWantedAbsentOrRefused) {
  // Not wanted, or no manager: the manager is never called.
  for (auto [pages, useEms] : {std::pair<uint32_t, bool>{16, false}, {0, true}, {0, false}}) {
    UnitStore store;
    ExpandedMemory ems(pages);
    EXPECT_FALSE(setUpExpandedStore(store, &ems, useEms));
    EXPECT_FALSE(store.memory);
    EXPECT_EQ(0, ems.calls());
    setUpMainStore(store);
    EXPECT_EQ(16000, store.unitCapacity());
  }

  // One store is used for the remaining refusals, so the last two checks show that none of them
  // left a memory behind.
  UnitStore store;
  EXPECT_FALSE(setUpExpandedStore(store, nullptr, true));

  // Every page taken already: nothing free.
  ExpandedMemory full(2);
  ASSERT_NE(0, full.emsAllocate(2 * kEmsPageSize));
  EXPECT_FALSE(setUpExpandedStore(store, &full, true));

  // Free pages but no handle left to hold them.
  ExpandedMemory noHandle(256);
  // A request for one byte takes a whole page, so 255 handles leave one of the 256 pages free. The
  // setup thus finds free bytes and is refused only when it asks for a handle.
  for (int i = 0; i < 255; ++i) ASSERT_NE(0, noHandle.emsAllocate(1));
  EXPECT_EQ(kEmsPageSize, noHandle.emsFreeBytes());
  EXPECT_FALSE(setUpExpandedStore(store, &noHandle, true));
  EXPECT_EQ(kEmsPageSize, noHandle.emsFreeBytes()) << "the manager keeps its pages";
  EXPECT_FALSE(store.memory);
  EXPECT_EQ(0, store.unitCapacity());
}

TEST(MainStore, HoldsAtMost16000UnitsAndNoneForNoRoom) {
  struct Case {
    int32_t asked;
    int32_t capacity;
  };
  // Requests above the limit are cut to 16000; 0 and -5 leave the store without a memory, which
  // reads as capacity 0.
  for (Case c : {Case{1, 1}, Case{16000, 16000}, Case{16001, 16000}, Case{0, 0}, Case{-5, 0}}) {
    UnitStore store;
    setUpMainStore(store, c.asked);
    EXPECT_EQ(c.capacity, store.unitCapacity()) << c.asked;
  }
}

// The drawing threads' reads and the walk's link rewrites: peekUnit gives
// every field but the link without touching the register, writeNext
// changes the link alone.
TEST_P(EitherStore, PeekReadsTheFieldsAndWriteNextOnlyTheLink) {
  StoreFixture f(GetParam(), 100);
  f.append(line(1, 2, 3, 4, 0x8123), 5);
  f.append(line(-5, 6, -7, 8), 5);
  f.store.currentUnit = line(9, 9, 9, 9);
  // Unit 77 was not appended. writeNext checks the number of the unit it changes, not the link it
  // stores.
  writeNext(f.store, 2, 77);
  EXPECT_FALSE(f.store.writeFailed);
  PlotUnit peeked;
  ASSERT_TRUE(peekUnit(f.store, 1, peeked));
  EXPECT_EQ(line(1, 2, 3, 4, 0x8123), peeked);  // next is not read
  ASSERT_TRUE(peekUnit(f.store, 2, peeked));
  EXPECT_EQ(line(-5, 6, -7, 8), peeked);
  // Must come before the readUnit below, which replaces the register.
  EXPECT_EQ(line(9, 9, 9, 9), f.store.currentUnit);
  PlotUnit expected = line(-5, 6, -7, 8);
  expected.next = 77;
  EXPECT_EQ(expected, readUnit(f.store, 2));
  EXPECT_FALSE(peekUnit(f.store, 0, peeked));
  EXPECT_FALSE(peekUnit(f.store, f.store.unitCapacity() + 1, peeked));
}

// The drawing threads' walks of lists that nothing relinks: peekNext reads
// a link as filed or rewritten, without the register.
TEST_P(EitherStore, PeekNextReadsTheLink) {
  StoreFixture f(GetParam(), 100);
  f.append(line(1, 1, 1, 1), 5);
  f.append(line(2, 2, 2, 2), 5);
  // Unit 1 gets a rewritten link while unit 2 keeps the one set when it was filed, so both sources
  // are read. The four bytes of the value differ, so a truncated or reordered link would show.
  writeNext(f.store, 1, 0x12345678);
  f.store.currentUnit = line(9, 9, 9, 9);
  int32_t next = 0;
  ASSERT_TRUE(peekNext(f.store, 2, next));
  EXPECT_EQ(1, next);
  ASSERT_TRUE(peekNext(f.store, 1, next));
  EXPECT_EQ(0x12345678, next);
  EXPECT_EQ(line(9, 9, 9, 9), f.store.currentUnit);
  EXPECT_FALSE(peekNext(f.store, 0, next));
  EXPECT_FALSE(peekNext(f.store, f.store.unitCapacity() + 1, next));
}

// While a test has moves set to fail, expanded memory cannot be read in
// place, so the bands are drawn on the band loop's thread.
TEST(ExpandedStore, NoPeekWhileMovesAreSetToFail) {
  StoreFixture f(StoreKind::kExpanded, 100);
  f.append(line(1, 1, 1, 1), 0);
  // The failure waits for the next move. The two refused peeks do not use it up, writeNext does,
  // and after that peeking works again.
  f.ems->failMoves(0x80);
  PlotUnit peeked;
  EXPECT_FALSE(peekUnit(f.store, 1, peeked));
  int32_t next = 0;
  EXPECT_FALSE(peekNext(f.store, 1, next));
  writeNext(f.store, 1, 5);
  EXPECT_TRUE(f.store.writeFailed);
  EXPECT_EQ("not stored 128\n", f.faults.log);
  EXPECT_TRUE(peekUnit(f.store, 1, peeked));
  EXPECT_EQ(-1, readUnit(f.store, 1).next);  // the failed rewrite moved nothing
}

// With a failure pending the records cannot be reached in place, so the append falls back to
// appendUnitByMove and its move fails. writeUnit reports the status first, then the append reports
// the loss with the one unit still kept.
TEST(ExpandedStore, AFailedWriteLosesTheUnitAndKeepsTheList) {
  StoreFixture f(StoreKind::kExpanded, 100);
  f.append(line(1, 1, 1, 1), 3);
  f.ems->failMoves(0x80);
  f.append(line(2, 2, 2, 2), 3);
  EXPECT_EQ("not stored 128\nlost at 1\n", f.faults.log);
  EXPECT_TRUE(f.store.writeFailed);
  EXPECT_EQ(1, f.store.unitCount);
  EXPECT_EQ(1, f.store.bandHeads[3]);

  // The next unit takes the number the lost one would have had.
  f.faults.log.clear();
  f.append(line(3, 3, 3, 3), 3);
  EXPECT_EQ("", f.faults.log);
  EXPECT_EQ(2, f.store.unitCount);
  EXPECT_EQ((std::vector<int32_t>{2, 1}), f.list(3));
  EXPECT_EQ(3, readUnit(f.store, 2).row1);

  // A failed rewrite of a link (the band walk's unlink) is told too, but
  // loses no unit.
  f.faults.log.clear();
  f.ems->failMoves(kEmsMovePastHandle);
  // Only appendUnitByMove calls unitLost, so a failed writeUnit on a unit already filed logs a
  // single line.
  writeUnit(f.store, 1);
  EXPECT_TRUE(f.store.writeFailed);
  EXPECT_EQ("not stored 147\n", f.faults.log);
}

// With no listener, writeFailed is the only sign that a move failed, as opposed to a full store,
// which raises droppedUnits instead.
TEST(ExpandedStore, AFailedWriteWithoutAListenerStillFails) {
  UnitStore store;
  ExpandedMemory ems(1);
  ASSERT_TRUE(setUpExpandedStore(store, &ems, true));
  ems.failMoves(0x80);
  appendUnit(store, 0);
  EXPECT_TRUE(store.writeFailed);
  EXPECT_EQ(0, store.unitCount);
  EXPECT_EQ(-1, store.bandHeads[0]);
}

TEST(ExpandedStore, AFailedReadIsNotReportedAndLeavesTheRegister) {
  StoreFixture f(StoreKind::kExpanded, 100);
  f.append(line(1, 1, 1, 1), 0);
  // Differs from the stored unit, so the check below can tell an untouched register from a
  // successful read.
  f.store.currentUnit = line(8, 8, 8, 8);
  f.ems->failMoves(kEmsMovePastHandle);
  EXPECT_EQ(line(8, 8, 8, 8), readUnit(f.store, 1));
  EXPECT_FALSE(f.store.writeFailed);
  EXPECT_EQ("", f.faults.log);
}

// Past its first megabyte a store has the pages of its records made ahead
// on a thread of its own: what is filed in place meanwhile reads back as
// filed, through a second file over the same records and one reaching
// beyond the first, and the store goes while pages are still being made.
TEST(ExpandedStore, RecordsFiledWhileTheirPagesAreMadeAheadReadBackAsFiled) {
  // Telling starts at 1048576 / 14 = 74898 units. The first file has 200000 and the second 400000,
  // so both pass that point and the second runs on into records not yet written.
  constexpr int32_t kUnits = 400000;
  StoreFixture f(StoreKind::kExpanded, kUnits);
  // The narrowing casts wrap for large n, which does no harm because the expected value is built
  // the same way. The file number in col2 exposes a record left over from the first file.
  auto unitOf = [](int32_t n, int32_t file) {
    return line(static_cast<int16_t>(n), static_cast<int16_t>(-n), static_cast<int16_t>(n * 7),
                static_cast<int16_t>(file), static_cast<uint16_t>(n * 3));
  };
  for (int32_t file : {1, 2}) {
    SCOPED_TRACE(file);
    resetBandHeads(f.store);
    const int32_t units = file == 1 ? kUnits / 2 : kUnits;
    for (int32_t n = 1; n <= units; ++n) f.append(unitOf(n, file), static_cast<int16_t>(n % 7));
    ASSERT_EQ(units, f.store.unitCount);
    EXPECT_GT(f.store.prepareMark, ExpandedUnitMemory::kFirstPrepared) << "no page made ahead";
    for (int32_t n = 1; n <= units; ++n) {
      PlotUnit expected = unitOf(n, file);
      // Bands repeat every seven units, so the previous unit in the same band is n - 7: unit 8
      // links to 1, while units 1 to 7 each start a list and hold -1.
      expected.next = n > 7 ? n - 7 : -1;
      ASSERT_EQ(expected, readUnit(f.store, n)) << n;
    }
  }
  EXPECT_EQ(kMoveDone, releaseStore(f.store));
  EXPECT_EQ("", f.faults.log);
}

TEST(ExpandedStore, ReleaseGivesThePagesBackAndReturnsARefusal) {
  StoreFixture f(StoreKind::kExpanded, 100);
  EXPECT_EQ(kMoveDone, releaseStore(f.store));
  EXPECT_EQ(0, f.store.unitCapacity());
  EXPECT_EQ(kEmsPageSize, f.ems->emsFreeBytes());
  f.store.currentUnit = line(7, 7, 7, 7);
  // The memory object is still there, but its capacity is 0, so unit 1 now counts as outside the
  // store and the register comes back unchanged.
  EXPECT_EQ(line(7, 7, 7, 7), readUnit(f.store, 1)) << "no unit is reached after the release";

  // A handle the manager no longer knows (freed behind the store's back).
  StoreFixture g(StoreKind::kExpanded, 100);
  ASSERT_EQ(kEmsOk, g.ems->emsFree(g.emsHandle()));
  // The refusal is passed back, yet the capacity still drops to 0, so the store does not go on
  // using a handle that is gone.
  EXPECT_EQ(kEmsInvalidHandle, releaseStore(g.store));
  EXPECT_EQ(0, g.store.unitCapacity());

  // Main memory has nothing to release.
  StoreFixture main(StoreKind::kMain, 100);
  EXPECT_EQ(kMoveDone, releaseStore(main.store));
  EXPECT_EQ(100, main.store.unitCapacity());
  // Release failures reach the caller by return value only; the listener hears nothing, even of
  // the refused one.
  EXPECT_EQ("", f.faults.log + g.faults.log + main.faults.log);
}

}  // namespace
}  // namespace qorda

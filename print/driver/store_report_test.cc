/*
 * Checks the exact console text for opening, filling and closing a unit store. Expanded memory is
 * played by an ExpandedMemory with a chosen number of pages, and a RecordingOutput collects what
 * is written. That text accumulates, so the tests clear it between steps to see the output of one
 * step alone.
 */
#include "print/driver/store_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/expanded_memory.h"
#include "testing/fakes.h"

namespace qorda {
namespace {

TEST(StoreReport, CapacityLineOfTheMemoryTaken) {
  struct Case {
    uint32_t pages;  // of expanded memory; 0: no manager
    bool useEms;
    std::string line;
  };
  const Case cases[] = {
      {1, true, " 1170 units acquired on EMS memory.\n"},  // five columns
      {kEmsDefaultPages, true, "2396745 units acquired on EMS memory.\n"},
      {kEmsMaxPages, true, "76694674 units acquired on EMS memory.\n"},
      {16, false, "16000 units acquired on main memory.\n"},  // not wanted
      {0, true, "16000 units acquired on main memory.\n"},    // no manager
  };
  for (const Case& c : cases) {
    testing::RecordingOutput console;
    UnitStore store;
    ExpandedMemory ems(c.pages);
    openStore(store, &ems, c.useEms, console);
    EXPECT_EQ(c.line, console.text);
    console.text.clear();
    // The text was cleared just before, so the empty string expected next shows that a successful
    // release writes nothing.
    closeStore(store, console);
    EXPECT_EQ("", console.text);
  }
  EXPECT_EQ("    7 units acquired on EMS memory.\n", emsCapacityLine(7));
  EXPECT_EQ("1 units acquired on main memory.\n", mainCapacityLine(1));
}

TEST(StoreReport, DroppedUnitsNameTheExpandedMemoryTheDrawingNeeds) {
  // Expanded memory of one page holds 1170 units: the 1171st asks for two.
  UnitStore store;
  ExpandedMemory ems(1);
  ASSERT_TRUE(setUpExpandedStore(store, &ems, true));
  // One unit more than the page holds: 1170 units fill 16380 of its 16384 bytes, and the 4 left
  // cannot take another 14.
  for (int i = 0; i < 1171; ++i) appendUnit(store, 0);
  EXPECT_EQ(
      "1 units dropped: the unit store holds 1170 units.\n"
      "QORDA_EMS_PAGES=2 (pages of 16 KB) give the store room for the drawing's 1171 units.\n",
      droppedUnitsLines(store, true));

  UnitStore main;
  setUpMainStore(main);
  EXPECT_EQ("", droppedUnitsLines(main, false));
  // The counts are set by hand because droppedUnitsLines works from the counts and the capacity
  // alone, which spares appending 200000 units.
  main.unitCount = 16000;
  main.droppedUnits = 184000;  // 200000 units of 14 bytes: 170.9 pages
  EXPECT_EQ(
      "184000 units dropped: the unit store holds 16000 units.\n"
      "-EMS=1 and QORDA_EMS_PAGES=171 (pages of 16 KB) give the store room for the drawing's "
      "200000 units.\n",
      droppedUnitsLines(main, false));
  // With the 16000 stored units this makes 76716000, or 1074024000 bytes. That is a little over
  // 65553 pages, rounded up to 65554 and so past the limit of 65535.
  main.droppedUnits = 76700000;
  EXPECT_EQ(
      "76700000 units dropped: the unit store holds 16000 units.\n"
      "The drawing's 76716000 units need 65554 pages of expanded memory, more than "
      "QORDA_EMS_PAGES gives (65535).\n",
      droppedUnitsLines(main, true));
}

TEST(StoreReport, FailuresOfExpandedMemoryAsTheyHappen) {
  testing::RecordingOutput console;
  StoreFaultLines faults(console);
  UnitStore store(&faults);
  ExpandedMemory ems(1);
  openStore(store, &ems, true, console);
  console.text.clear();

  appendUnit(store, 0);
  // Set after one append has gone through, so the failure strikes a store already in use. The
  // second append then reports twice, first the status and then the lost unit.
  ems.failMoves(kEmsInternalError);
  appendUnit(store, 0);
  EXPECT_EQ("EMS error No.128\nunit write error1\n", console.text);

  // A release the manager refuses: here the handle is freed already.
  console.text.clear();
  // Frees the handle behind the store's back, so that the store's own release is refused. The cast
  // to a reference throws if the store is not in expanded memory.
  ASSERT_EQ(kEmsOk, ems.emsFree(dynamic_cast<const ExpandedUnitMemory&>(*store.memory).handle()));
  closeStore(store, console);
  EXPECT_EQ("EMS error No.131\n", console.text);
}

}  // namespace
}  // namespace qorda

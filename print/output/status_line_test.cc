#include "print/output/status_line.h"

#include <gtest/gtest.h>

#include "testing/fakes.h"

namespace qorda {
namespace {

TEST(StatusLineTest, Pieces) {
  testing::RecordingOutput console;
  // The first line of a file: band number and count 0 in their brackets.
  showStatus(console, "A.PLT", 42, 0, 0, 42);
  EXPECT_EQ("\rA.PLT          42 unit use.  [  0/  0]    42", console.text);

  // A name of 12 characters or more keeps exactly one blank.
  console.text.clear();
  showStatus(console, "LONGNAME.PLOT", 12345, 3, 120, 9876);
  EXPECT_EQ("\rLONGNAME.PLOT 12345 unit use.  [  3/120]  9876", console.text);
}

TEST(StatusLineTest, OffLineWait) {
  const std::string head = "\rA.PLT           7 unit use.";
  const std::string tail = "  [  1/  2]     5";
  // The tail written over the warning covers it exactly (the bell takes
  // no place).
  EXPECT_EQ(tail.size(), std::string("Printer off line!").size());

  // Off line for three polls: warning and bell, the wait, the head again.
  testing::RecordingOutput console;
  testing::FakePrinter printer;
  printer.offLinePolls = 3;
  showStatus(console, "A.PLT", 7, 1, 2, 5, &printer);
  EXPECT_EQ(head + "Printer off line!\a" + head + tail, console.text);
  EXPECT_EQ(4, printer.readyPolls);

  // On line: one poll, no warning.
  console.text.clear();
  printer.readyPolls = 0;
  showStatus(console, "A.PLT", 7, 1, 2, 5, &printer);
  EXPECT_EQ(head + tail, console.text);
  EXPECT_EQ(1, printer.readyPolls);
}

// Written several times over in one call, the line is what as many calls
// write, with the printer polled as often, whether it goes off line before
// the first line or none.
TEST(StatusLineTest, RepeatedLinesAsSeparateCalls) {
  for (int offLine : {0, 1, 3}) {
    SCOPED_TRACE(offLine);
    testing::RecordingOutput once, apart;
    testing::FakePrinter printerOnce, printerApart;
    printerOnce.offLinePolls = printerApart.offLinePolls = offLine;
    showStatus(once, "A.PLT", 7, 1, 2, 5, &printerOnce, 4);
    for (int i = 0; i < 4; ++i) showStatus(apart, "A.PLT", 7, 1, 2, 5, &printerApart);
    EXPECT_EQ(apart.text, once.text);
    EXPECT_EQ(printerApart.readyPolls, printerOnce.readyPolls);
  }
}

}  // namespace
}  // namespace qorda

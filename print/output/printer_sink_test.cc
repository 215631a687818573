#include "print/output/printer_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/fakes.h"

namespace qorda {
namespace {

// A printer of one row per pass whose strings show where they stand: BIT
// "<", a pass "S" width "A" then LFEED "|", FFEED "^", NORMAL ">".
PrinterDef markedPrinter() {
  PrinterDef def;
  def.vSize = 1;
  def.maxData = 80;
  def.bit = "<";
  def.send = std::string("S\xFF\x00", 3);  // the width in decimal digits
  def.after = "A";
  def.lfeed = "|";
  def.ffeed = "^";
  def.normal = ">";
  def.flags = 2;  // raster rows, leftmost dot in bit 7
  return def;
}

struct Fixture {
  Fixture() {
    settings.bandHeight = 96;
    band->at(0, 0) = 0x80;
  }
  RunSettings settings;
  PrinterDef printer = markedPrinter();
  testing::FakePrinter out;
  OutputChannel* channel = &out;
  PrinterSink sink{settings, printer, channel};
  std::unique_ptr<BandBuffer> band = std::make_unique<BandBuffer>();
  BandState bands;  // band 0; the drawing ends at row 0, so rows 0 to 3 are sent
};

TEST(PrinterSinkTest, APageIsTheStartStringItsBandsAndTheEndStrings) {
  struct Case {
    const char* what;
    bool lineFeed;
    bool completed;
    std::string expected;
    bool anotherPageFollows = false;
  };
  // The one dot of row 0 goes as one byte of a run of 8 dots; rows 1 to 3
  // are blank passes.
  const std::string bandBytes = std::string("S8") + "\x80" + "A||||";
  for (const Case& c : {
           Case{"without LFEED: the end string only", false, true, "<" + bandBytes + ">"},
           Case{"with LFEED: the page eject first", true, true, "<" + bandBytes + "^>"},
           Case{"a stopped page has no end strings", true, false, "<" + bandBytes},
           Case{"a page the file's next page follows is ejected", false, true,
                "<" + bandBytes + "^>", true},
       }) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.settings.lineFeed = c.lineFeed;
    Page page{"A.PLT", 0, 0};
    page.anotherPageFollows = c.anotherPageFollows;
    EXPECT_EQ("", f.sink.beginPage(page));
    f.sink.band(*f.band, f.bands);
    EXPECT_EQ("", f.sink.endPage(c.completed));
    EXPECT_EQ(c.expected, f.out.bytes);
  }
}

TEST(PrinterSinkTest, EachPageGoesToTheChannelInForceAndNoneTakesNothing) {
  Fixture f;
  testing::FakePrinter second;
  f.sink.beginPage(Page{"A.PLT", 0, 0});
  f.channel = &second;  // the next file's output file
  f.sink.endPage(true);
  EXPECT_EQ("<", f.out.bytes);
  EXPECT_EQ(">", second.bytes);
  f.channel = nullptr;
  f.sink.beginPage(Page{"B.PLT", 0, 0});
  f.sink.band(*f.band, f.bands);
  f.sink.endPage(true);
  EXPECT_EQ(">", second.bytes);
}

}  // namespace
}  // namespace qorda

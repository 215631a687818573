/*
 * Checks the keyword table and the line matcher with a record that has only the shared fields. The
 * table is a template, so using it with this record also proves at compile time that the optional
 * fields may be absent.
 */
#include "common/settings_keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace qorda {
namespace {

// A record with only the fields both programs keep.
struct SharedFields {
  int16_t printerNo = 1;
  double magnification = 1.0;
  bool lineFeed = false;
  double offsetX = 0;
  double offsetY = 0;
  double adjustX = 1.0;
  double adjustY = 1.0;
  uint16_t startColumn = 0;
  double crtDotsPerInch = 77.0;
  double unitsPerMm = 40.0;
  bool useEms = true;
  uint16_t colorPlanes = 7;
  std::array<uint8_t, 8> PenWidthTable = kDefaultPenWidthTable;
  std::array<uint32_t, 8> LinePatternTable = kDefaultLinePatternTable;
  // Compares every field, so a stray store into any of them shows.
  bool operator==(const SharedFields&) const = default;
};

TEST(SettingsKeywords, NoKeywordIsTheBeginningOfAnother) {
  // Otherwise one line would set two settings.  A keyword listed twice
  // serves two records through different fields.
  for (const auto& a : kSettingsKeywords<SharedFields>) {
    for (const auto& b : kSettingsKeywords<SharedFields>) {
      if (a.name == b.name) continue;
      // A shorter b.name stays whole under substr and cannot equal a.name, so only a true
      // beginning fails.
      EXPECT_NE(a.name, b.name.substr(0, a.name.size())) << a.name << " begins " << b.name;
    }
  }
}

TEST(SettingsKeywords, ARecordWithoutAFieldIgnoresItsKeyword) {
  SharedFields s;
  for (const char* line : {"MAXDOT=3000", "OUTPUT=x.prn", "ROTATE=1", "IMAGE=p", "DUMPUNITS=1"}) {
    applySettingsLine(s, line);
  }
  EXPECT_TRUE(s == SharedFields{});
  // The record does take a keyword it has: the name matches in any case, and 250 / 100 is 2.5.
  applySettingsLine(s, "Mag=250");
  EXPECT_EQ(2.5, s.magnification);
}

TEST(SettingsKeywords, TheValueIsWhatFollowsTheFirstEquals) {
  struct Case {
    const char* line;
    const char* text;
    const char* asWritten;
  };
  for (Case c : {Case{"OUTPUT=a=b", "A=B", "a=b"}, Case{"output", "OUTPUT", "output"},
                 Case{"OUTPUT= x", " X", " x"}}) {
    // Kept in a variable because m.value.text is a view into it.
    std::string upper = upperAscii(c.line);
    KeywordMatch m = matchKeyword(upper, c.line, "OUTPUT", std::nullopt, false);
    ASSERT_TRUE(m.applies) << c.line;
    EXPECT_EQ(c.text, m.value.text) << c.line;
    EXPECT_EQ(c.asWritten, m.value.asWritten) << c.line;
  }
}

}  // namespace
}  // namespace qorda

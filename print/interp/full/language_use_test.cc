/*
 * Checks the mnemonic filter against a written-out list over its whole input range, and the
 * wording of the user's hint for none, one and two commands. Both are free functions, so no
 * command table is set up.
 */
#include "print/interp/full/language_use.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorda {
namespace {

// Of every pair of bytes, exactly these mnemonics (upper case only) are
// the ones the full language alone draws with.
TEST(LanguageUse, NotesExactlyTheMnemonicsOnlyTheFullLanguageDraws) {
  std::vector<std::string> noted;
  // The counters are int because a uint8_t would wrap from 255 to 0 and never reach 256.
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      if (drawnOnlyByFullLanguage(static_cast<uint8_t>(first), static_cast<uint8_t>(second)))
        noted.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  // Must stay in alphabetical order, the order in which the loops find them, since the vectors are
  // compared element by element; kFullOnly itself may be in any order.
  const std::vector<std::string> expected = {
      "AC", "AF", "AH", "AT", "BR", "BZ", "CA", "CP", "CS", "DR", "DT", "DV", "EP",
      "ES", "FP", "FR", "FT", "IP", "IR", "LA", "LO", "PE", "PG", "PM", "PS", "PT",
      "PW", "RA", "RR", "RT", "SA", "SC", "SL", "SM", "SS", "UL", "WG", "WU"};
  EXPECT_EQ(expected, noted);
}

TEST(LanguageUse, TheHintNamesTheCommandsInTheirNumber) {
  // With nothing noted even the line end is left out.
  EXPECT_EQ("", fullLanguageHint("plot.hp", {}));
  EXPECT_EQ("plot.hp uses SC: -FULL=1 draws it.\n", fullLanguageHint("plot.hp", {"SC"}));
  EXPECT_EQ("plot.hp uses SC, PW: -FULL=1 draws them.\n",
            fullLanguageHint("plot.hp", {"SC", "PW"}));
}

}  // namespace
}  // namespace qorda

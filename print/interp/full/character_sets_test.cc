#include "print/interp/full/character_sets.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

int drawn(int set, char code) { return strokeFontCode(set, static_cast<uint8_t>(code)); }

TEST(CharacterSets, NationalCharactersDrawTheNearestGlyph) {
  EXPECT_EQ('[', drawn(0, '['));
  EXPECT_EQ('A', drawn(33, '['));  // German A umlaut
  EXPECT_EQ('s', drawn(33, '~'));  // sharp s
  EXPECT_EQ('S', drawn(33, '@'));  // section sign
  EXPECT_EQ('#', drawn(33, '#'));
  EXPECT_EQ('L', drawn(35, '#'));  // pound sign
  EXPECT_EQ('-', drawn(35, '~'));  // overline
  EXPECT_EQ('"', drawn(34, '~'));  // diaeresis
  EXPECT_EQ('E', drawn(31, '@'));  // E acute
  EXPECT_EQ('U', drawn(31, '^'));  // U umlaut
  EXPECT_EQ('^', drawn(30, '^'));
  EXPECT_EQ('N', drawn(37, '\\'));  // N tilde
  EXPECT_EQ('|', drawn(39, '~'));
  EXPECT_EQ('Y', drawn(6, '\\'));  // yen sign
  // Sets the font cannot show, and numbers that are no set, draw ASCII.
  EXPECT_EQ('[', drawn(5, '['));
  EXPECT_EQ('[', drawn(99, '['));
  EXPECT_EQ('[', drawn(-1, '['));
}

TEST(CharacterSets, KatakanaSetAndUpperHalf) {
  EXPECT_EQ(0xA1, drawn(8, '!'));
  EXPECT_EQ(0xB1, drawn(8, '1'));
  EXPECT_EQ(0xDF, drawn(8, '_'));
  EXPECT_EQ('`', drawn(8, '`'));
  EXPECT_EQ(' ', drawn(8, ' '));
  // The upper half is the same in every set.
  EXPECT_EQ(0xB1, strokeFontCode(33, 0xB1));
  EXPECT_EQ(0xB1, strokeFontCode(8, 0xB1));
}

// Roman Extension (set 7) holds at 21h to 7Eh what Roman-8 holds at A1h
// to FEh; both draw the font's nearest glyph.
TEST(CharacterSets, RomanExtensionDrawsTheNearestGlyph) {
  struct Case {
    uint8_t roman8;
    char drawn;
    const char* what;
  };
  const Case cases[] = {
      {0xA1, 'A', "A grave, the first"},
      {0xA3, 'E', "E grave"},
      {0xAB, '"', "diaeresis"},
      {0xAF, 'L', "lira"},
      {0xB3, 'o', "degree"},
      {0xB4, 'C', "C cedilla"},
      {0xB6, 'N', "N tilde"},
      {0xB9, '?', "inverted question mark"},
      {0xBB, 'L', "pound"},
      {0xC5, 'e', "e acute"},
      {0xCF, 'u', "u umlaut"},
      {0xD0, 'A', "A ring"},
      {0xD2, 'O', "O slash"},
      {0xDE, 's', "sharp s"},
      {0xDF, 'O', "O circumflex"},
      {0xE3, 'D', "Eth"},
      {0xEE, 'Y', "Y umlaut"},
      {0xF6, '-', "dash"},
      {0xFE, '+', "plus-minus, the last"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.drawn, strokeFontCode(7, static_cast<uint8_t>(c.roman8 - 0x80))) << c.what;
    EXPECT_EQ(c.drawn, strokeFontCode(kRoman8Set, c.roman8)) << c.what;
  }
  EXPECT_EQ(' ', drawn(7, ' '));
  EXPECT_EQ(0x7F, drawn(7, 0x7F));
  // Set 7's upper half and Roman-8's lower half stay as they are.
  EXPECT_EQ(0xB1, strokeFontCode(7, 0xB1));
  EXPECT_EQ('[', drawn(kRoman8Set, '['));
  EXPECT_EQ('A', drawn(kRoman8Set, 'A'));
}

TEST(CharacterSets, CharacterSetNumbers) {
  EXPECT_EQ(7, plotterSet(7));
  EXPECT_EQ(8, plotterSet(8));
  EXPECT_EQ(33, plotterSet(33));
  EXPECT_EQ(0, plotterSet(0));
  EXPECT_EQ(0, plotterSet(-1));  // never Roman-8
  EXPECT_EQ(0, plotterSet(277));
}

TEST(CharacterSets, SymbolSetNumbers) {
  EXPECT_EQ(0, setOfSymbolSet(21));            // 0U ASCII
  EXPECT_EQ(kRoman8Set, setOfSymbolSet(277));  // 8U Roman-8
  EXPECT_EQ(kLatin1Set, setOfSymbolSet(14));   // 0N Latin-1
  EXPECT_EQ(33, setOfSymbolSet(39));           // 1G German
  EXPECT_EQ(35, setOfSymbolSet(37));           // 1E United Kingdom
  EXPECT_EQ(30, setOfSymbolSet(115));          // 3S Swedish
  EXPECT_EQ(8, setOfSymbolSet(43));            // 1K katakana
}

}  // namespace
}  // namespace qorda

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

TEST(CharacterSets, SymbolSetNumbers) {
  EXPECT_EQ(0, setOfSymbolSet(21));    // 0U ASCII
  EXPECT_EQ(0, setOfSymbolSet(277));   // 8U Roman-8
  EXPECT_EQ(33, setOfSymbolSet(39));   // 1G German
  EXPECT_EQ(35, setOfSymbolSet(37));   // 1E United Kingdom
  EXPECT_EQ(30, setOfSymbolSet(115));  // 3S Swedish
  EXPECT_EQ(8, setOfSymbolSet(43));    // 1K katakana
}

}  // namespace
}  // namespace qorda

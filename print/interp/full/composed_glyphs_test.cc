#include "print/interp/full/composed_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "print/interp/full/character_sets.h"

namespace qorda {
namespace {

// A record as the points of its stroke bytes, "d" before a drawn one.
std::string points(const GlyphRecord& record) {
  std::string out;
  for (uint8_t b : record) {
    if (b == 0) break;
    if (!out.empty()) out += ' ';
    if (b & kStrokeDraw) out += 'd';
    out += std::to_string((b >> 4) & 7) + "," + std::to_string(b & 0x0F);
  }
  return out;
}

TEST(ComposedGlyphs, LettersTakeTheirAccentAndSignsTheirOwnStrokes) {
  struct Case {
    int set;
    uint8_t code;
    int fontCode;
    std::string strokes;
    int rise;
    const char* what;
  };
  const Case cases[] = {
      // Capitals take the accent four rows higher than small letters.
      {7, '\\', 'E', "4,3 d2,5", 4, "E acute, Roman Extension"},
      {kRoman8Set, 0xDC, 'E', "4,3 d2,5", 4, "E acute, Roman-8"},
      {kRoman8Set, 0xC5, 'e', "4,3 d2,5", 0, "e acute"},
      // Over the "A" an accent stands above the apex at column 5.
      {7, 'X', 'A', "4,4 d4,5 6,4 d6,5", 4, "A diaeresis"},
      // The cedilla hangs below the baseline under either.
      {7, '4', 'C', "3,12 d3,13 d4,14 d2,15", 0, "C cedilla"},
      {7, '5', 'c', "3,12 d3,13 d4,14 d2,15", 0, "c cedilla"},
      // A lone accent stands where a capital has it; the dotless i takes
      // a small letter's.
      {7, '(', -1, "4,3 d2,5", 4, "acute accent"},
      {7, 'U', -1, "4,3 d2,5 3,6 d3,12", 0, "i acute"},
      {7, ';', -1, "6,3 d5,2 d3,2 d2,3 d2,11 d1,12 d6,12 0,7 d4,7", 0, "pound"},
      // Set 5's markers are centred on the baseline; R to _ are ASCII.
      {5, 'A', -1, "0,9 d6,9 d6,15 d0,15 d0,9", 0, "square marker"},
      {5, 'm', -1, "0,12 d3,2 d6,12 d0,12", 0, "increment"},
      {5, 'R', 'R', "", 0, "set 5's R"},
      {5, '{', '{', "", 0, "set 5's brace"},
      // National characters are Roman-8's.
      {33, '[', 'A', "4,4 d4,5 6,4 d6,5", 4, "German A umlaut"},
      {34, '{', 'e', "4,3 d2,5", 0, "French e acute"},
      // Latin-1's letters are Roman-8's too; its signs that Roman-8 lacks
      // draw an ASCII stand-in.
      {kLatin1Set, 0xE9, 'e', "4,3 d2,5", 0, "Latin-1 e acute"},
      {kLatin1Set, 0xA9, 'c', "", 0, "Latin-1 copyright"},
      {kLatin1Set, 0xB1, -1, "3,3 d3,9 0,6 d6,6 0,12 d6,12", 0, "Latin-1 plus-minus"},
      {39, '~', '|', "", 0, "Norwegian double bar"},
      // What is not composed is the nearest glyph.
      {0, '[', '[', "", 0, "ASCII"},
      {8, '1', 0xB1, "", 0, "katakana"},
      {7, ' ', ' ', "", 0, "set 7's blank"},
      {7, 0xB1, 0xB1, "", 0, "set 7's upper half"},
      {kRoman8Set, 'A', 'A', "", 0, "Roman-8's lower half"},
      {kRoman8Set, 0xA0, 0xA0, "", 0, "Roman-8's A0h"},
  };
  for (const Case& c : cases) {
    ComposedGlyph g = composedGlyph(c.set, c.code);
    EXPECT_EQ(c.fontCode, g.fontCode) << c.what;
    EXPECT_EQ(c.strokes, points(g.strokes)) << c.what;
    EXPECT_EQ(c.rise, g.rise) << c.what;
  }
}

// Every printable code of set 7 and every symbol of set 5 draws something,
// and no stroke of its own leaves the glyphs' columns 0 to 6 (but an
// accent over the apex of the "A").
TEST(ComposedGlyphs, EveryComposedCodeDraws) {
  for (int set : {7, 5}) {
    for (int code = 0x21; code <= 0x7E; ++code) {
      ComposedGlyph g = composedGlyph(set, static_cast<uint8_t>(code));
      bool drawn = false;
      for (uint8_t b : g.strokes) {
        if (b & kStrokeDraw) drawn = true;
        EXPECT_LE((b >> 4) & 7, g.fontCode == 'A' ? 7 : 6) << set << " " << code;
      }
      if (g.fontCode >= 0) drawn = drawn || fontGlyph(g.fontCode).record[0] != 0;
      EXPECT_TRUE(drawn) << "set " << set << " code " << code;
    }
  }
}

TEST(ComposedGlyphs, LeaningGlyphsStandUpright) {
  // "H": stems from (0,12) to (1,2) and from (6,2) to (5,12) stand at
  // columns 0 and 6; the bar at row 7 keeps its gap to them.
  const FontGlyph h = fontGlyph('H');
  EXPECT_DOUBLE_EQ(0, h.column(0, 12));
  EXPECT_DOUBLE_EQ(0, h.column(1, 2));
  EXPECT_DOUBLE_EQ(6, h.column(6, 2));
  EXPECT_DOUBLE_EQ(6, h.column(5, 12));
  EXPECT_DOUBLE_EQ(0.6, h.column(1, 7));
  EXPECT_DOUBLE_EQ(5.4, h.column(5, 7));
  // A bracket loses the lean and keeps its width: the stem of "[", from
  // (3,1) to (2,13), runs from column 1.9 to 2.1.
  const FontGlyph bracket = fontGlyph('[');
  EXPECT_NEAR(1.9, bracket.column(3, 1), 1e-12);
  EXPECT_NEAR(2.1, bracket.column(2, 13), 1e-12);

  for (int c : {'H', 'E', 'T', '[', 'B'}) EXPECT_NE(0, fontGlyph(c).leanPerRow) << char(c);
  // Upright already: the "A" of the font's own shape, "O", the
  // parentheses (their ends differ, their middles stand upright), digits,
  // small letters, the katakana.
  for (int c : {int{'A'}, int{'O'}, int{'V'}, int{'('}, int{'0'}, int{'a'}, int{'n'}, 0xB1}) {
    EXPECT_EQ(0, fontGlyph(c).leanPerRow) << c;
    EXPECT_EQ(1, fontGlyph(c).widthScale) << c;
  }
  EXPECT_EQ(glyphRecord(glyphIndex('H')), fontGlyph('H').record);
  EXPECT_EQ(glyphRecord(glyphIndex(0xB1)), fontGlyph(0xB1).record);
  // The font leaves the grave accent blank; here it is drawn.
  EXPECT_EQ("2,2 d3,4", points(fontGlyph('`').record));
  // No glyph below 20h, at 7Fh to 9Fh, from E0h up, or for none.
  for (int c : {-1, 0x1F, 0x7F, 0x9F, 0xE0, 0xFF}) EXPECT_EQ(0, fontGlyph(c).record[0]) << c;
}

}  // namespace
}  // namespace qorda

// The built-in stroke font of the labels: one constant block in the print
// program's initialised data, behind a 12-byte marker field.
//
//   offset 0     1   marker length, 10
//   offset 1    10   "QORDA FONT"
//   offset 11    1   0
//   offset 12   20   record 0 (code 20h), then records 1 to 158, 20 bytes each
//
// Record k holds the glyph of code 20h + k for k = 0 to 94 (20h to 7Eh) and
// of code A0h + (k - 95) for k = 95 to 158 (the half-width katakana and
// punctuation of A0h to DFh).  A record is a run of stroke bytes ended by
// 00h and padded with 00h, so a glyph has at most 19 strokes.  A stroke
// byte:
//
//   bit 7     1 = draw a line from the previous point to this one, 0 = move
//   bits 6-4  grid column 0 to 7 (the glyphs use 0 to 6)
//   bits 3-0  grid row 0 to 15, counted downward
//
// Grid: the label's pen stands on row 14; capitals and digits stand on rows
// 2 to 12, lower case from row 6, descenders reach row 15.  A glyph starts
// from the point (0, 12) and advances the pen by 9 columns.
#ifndef QORDA_PRINT_INTERP_STROKE_FONT_H_
#define QORDA_PRINT_INTERP_STROKE_FONT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text.h"

namespace qorda {

constexpr size_t kFontMarkerLength = 10;
constexpr size_t kFontMarkerFieldSize = 1 + kFontMarkerLength + 1;
constexpr size_t kAsciiGlyphs = 0x7F - 0x20;
constexpr size_t kKanaGlyphs = 0xE0 - 0xA0;
constexpr size_t kGlyphCount = kAsciiGlyphs + kKanaGlyphs;
constexpr size_t kGlyphRecordSize = 20;
constexpr size_t kStrokeFontSize = kFontMarkerFieldSize + kGlyphCount * kGlyphRecordSize;
static_assert(kGlyphCount == 159);
static_assert(kStrokeFontSize == 3192);

constexpr uint8_t kStrokeDraw = 0x80;
constexpr int kGlyphAdvance = 9;    // grid columns per character
constexpr int kGlyphPenRow = 14;    // the grid row of the label's pen
constexpr int kGlyphStartRow = 12;  // a glyph starts from (0, 12)

// The ten marker characters, spelt out byte by byte so that the executable
// holds them in one place only: the font block itself.
constexpr std::array<char, kFontMarkerLength> fontMarkerChars() {
  return {'Q', 'O', 'R', 'D', 'A', ' ', 'F', 'O', 'N', 'T'};
}

using GlyphRecord = std::array<uint8_t, kGlyphRecordSize>;

// The record of a character code: code - 20h up to 7Eh, code - 41h from 7Fh
// on (so 7Fh to 9Fh fall on the glyphs of 5Eh to 7Eh); -1 for codes below
// 20h and from E0h up, which have none.
int glyphIndex(uint8_t code);

// A grid position, 0 to 9 and A to F.
constexpr int glyphGridDigit(char c) {
  const int d = hexDigitValue(c);
  if (d < 0 || (c >= 'a' && c <= 'f')) throw "not a grid digit";  // stops the build
  return d;
}

// A glyph written as a pen path on the grid, encoded as its record.  A path
// is a list of polylines separated by blanks; a point is two characters,
// the column (0 to 7) and the row (hexadecimal 0 to F).  A polyline's first
// point is a move, the others are drawn; a polyline that begins with "*"
// draws from the point where the pen stands (at the start of a glyph that
// is (0, 12)).  A malformed path stops a constant evaluation.
constexpr GlyphRecord encodeGlyphPath(std::string_view path) {
  GlyphRecord record{};
  size_t n = 0;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == ' ') {
      ++i;
      continue;
    }
    bool draw = path[i] == '*';
    if (draw) ++i;
    bool first = true;
    while (i < path.size() && path[i] != ' ') {
      if (i + 1 >= path.size()) throw "half a point";
      int column = glyphGridDigit(path[i]);
      int row = glyphGridDigit(path[i + 1]);
      if (column > 7) throw "column beyond the grid";
      if (n >= kGlyphRecordSize - 1) throw "more than 19 strokes";
      uint8_t b = static_cast<uint8_t>(column << 4 | row);
      if (draw || !first) b = static_cast<uint8_t>(b | kStrokeDraw);
      record[n++] = b;
      first = false;
      i += 2;
    }
  }
  return record;
}

// Record k (0 to 158) as the program's data holds it.
GlyphRecord glyphRecord(int k);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_STROKE_FONT_H_

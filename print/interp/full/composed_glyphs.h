// The characters of the label sets that the stroke font has no glyph for,
// composed on the font's grid: an accented letter is the font's letter plus
// the accent's strokes, a sign is a glyph of its own in the font's format.
// The font's own data stays as it is; what these tables lack still draws
// the nearest glyph the font has (strokeFontCode).
#ifndef QORDA_PRINT_INTERP_FULL_COMPOSED_GLYPHS_H_
#define QORDA_PRINT_INTERP_FULL_COMPOSED_GLYPHS_H_

#include <cstdint>

#include "print/interp/stroke_font.h"

namespace qorda {

// How one character is drawn: the stroke font's glyph of `fontCode` (none
// when -1), then `strokes`, a record in the font's format whose rows stand
// `rise` rows higher than written (an accent over a capital).
struct ComposedGlyph {
  int fontCode = -1;
  GlyphRecord strokes{};
  int rise = 0;
};

// Rows an accent over a capital stands above the same accent over a small
// letter: small letters take it on rows 3 to 5, above their x-height at
// row 6; capitals on rows -1 to 1, above their top at row 2.
constexpr int kCapitalAccentRise = 4;

// The character `code` of the label set `set` (the numbers of
// character_sets.h): Roman-8's upper half (set 7 at 21h to 7Eh, Roman-8 at
// A1h to FEh) and the special symbols of set 5 (41h to 51h and 60h to 7Eh)
// are composed; every other code is the font's nearest glyph alone.
ComposedGlyph composedGlyph(int set, uint8_t code);

// The font's glyph of `fontCode` as the full language draws it.  Most
// capitals and a few signs of the font lean to the right by one column over
// the ten rows of a capital (row 12, the baseline, to row 2); column()
// takes the lean out.  The capitals drawn in a parallelogram from columns
// 0 to 5 on the baseline to 1 to 6 at the top are widened back to columns
// 0 to 6 as well; the others (the brackets, "!", "B" and "J", whose bowls
// and hooks stand upright already) keep their width.  The grave accent, blank in the
// font, has a record of its own.  An empty record for the codes without a
// glyph (below 20h, 7Fh to 9Fh, from E0h up).
struct FontGlyph {
  GlyphRecord record{};
  double leanPerRow = 0;
  double widthScale = 1;
  // The column where grid point (column, row) is drawn.
  double column(int gridColumn, int row) const {
    return (gridColumn - (kGlyphStartRow - row) * leanPerRow) * widthScale;
  }
};
FontGlyph fontGlyph(int fontCode);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_COMPOSED_GLYPHS_H_

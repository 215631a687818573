// The character sets a label can select (CS, CA, SD and AD), shown with the
// one stroke font: the few characters in which a national set differs from
// ASCII are drawn as the font's nearest glyph, and the katakana set as the
// font's katakana.
#ifndef QORDA_PRINT_INTERP_FULL_CHARACTER_SETS_H_
#define QORDA_PRINT_INTERP_FULL_CHARACTER_SETS_H_

#include <cstdint>

namespace qorda {

// The code whose glyph draws `code` of set `set` (0 ASCII, 1 to 9 and 30 to
// 39 the plotter sets; any other number reads as ASCII).  The upper half
// (80h to FFh) is the same in every set: A0h to DFh are the half-width
// katakana of Shift-JIS text.
uint8_t strokeFontCode(int set, uint8_t code);

// The set of an SD or AD symbol-set number (number x 32 + letter - 64): the
// ISO national variants and JIS sets map to their plotter set, every other
// symbol set (Roman-8, Latin-1, ...) to ASCII.
int setOfSymbolSet(int symbolSet);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_CHARACTER_SETS_H_

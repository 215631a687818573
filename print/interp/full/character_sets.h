// The character sets a label can select (CS, CA, SD and AD), shown with the
// one stroke font: the katakana set as the font's katakana, the accented
// letters and signs of Roman-8 and set 5 composed on the font's grid
// (composed_glyphs.h), and the few characters in which a national set
// differs from ASCII as the font's nearest glyph.
#ifndef QORDA_PRINT_INTERP_FULL_CHARACTER_SETS_H_
#define QORDA_PRINT_INTERP_FULL_CHARACTER_SETS_H_

#include <cstdint>

namespace qorda {

// The sets a label draws with when the file selects Roman-8 or Latin-1 (SD
// or AD); no CS or CA number reaches them.
constexpr int kRoman8Set = -1;
constexpr int kLatin1Set = -2;

// The code of the font's nearest glyph to `code` of set `set` (0 ASCII, 1
// to 9 and 30 to 39 the plotter sets, kRoman8Set, kLatin1Set): the base
// letter of an accented one, "L" for the pound, ...; what a label draws
// where no composed glyph stands in.  The upper half (80h to FFh) of every
// set but Roman-8 and Latin-1 is the same: A0h to DFh are the half-width
// katakana of Shift-JIS text.
uint8_t strokeFontCode(int set, uint8_t code);

// The Roman-8 code (A1h to FEh) of `code` of set `set`: the characters of
// set 7, the Roman Extension (21h to 7Eh for A1h to FEh), of Roman-8's
// upper half, and the national and Latin-1 characters that Roman-8 holds;
// -1 for every other.
int roman8Code(int set, uint8_t code);

// The set a CS or CA number selects: the number of a set the font shows
// (0 to 9, 30 to 39), else ASCII.
int plotterSet(int number);

// The set of an SD or AD symbol-set number (number x 32 + letter - 64): the
// ISO national variants and JIS sets map to their plotter set, Roman-8 to
// kRoman8Set, Latin-1 to kLatin1Set, every other symbol set to ASCII.
int setOfSymbolSet(int symbolSet);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_CHARACTER_SETS_H_

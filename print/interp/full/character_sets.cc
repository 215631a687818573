#include "print/interp/full/character_sets.h"

#include <string_view>

namespace qorda {
namespace {

// A set's differences from ASCII: the codes it changes and, at the same
// place, the Roman-8 code of the character it has there ("|" for the
// double bar of Norwegian 2, which Roman-8 lacks).
struct SetDifferences {
  int set;
  std::string_view codes;
  std::string_view roman8;
};

constexpr SetDifferences kDifferences[] = {
    // French/German: section, A O U umlaut, a o u umlaut, sharp s.
    {2, "@[\\]{|}~", "\xBD\xD8\xDA\xDB\xCC\xCE\xCF\xDE"},
    // Scandinavian: AE, O slash, A ring, ae, o slash, a ring.
    {3, "[\\]{|}", "\xD3\xD2\xD0\xD7\xD6\xD4"},
    // Spanish/Latin American: pound, section, inverted exclamation mark, N
    // tilde, inverted question mark, degree, n tilde, c cedilla.
    {4, "#@[\\]{|}", "\xBB\xBD\xB8\xB6\xB9\xB3\xB7\xB5"},
    {6, "\\~", "\xBC\xB0"},  // JIS ASCII: yen, overline
    {9, "$~", "\xBA\xB0"},   // ISO international reference: currency, overline
    // ISO Swedish: currency, A O umlaut, A ring, a o umlaut, a ring,
    // overline.
    {30, "$[\\]{|}~", "\xBA\xD8\xDA\xD0\xCC\xCE\xD4\xB0"},
    // ISO Swedish for names: E acute, A O umlaut, A ring, U umlaut, e
    // acute, a o umlaut, a ring, u umlaut.
    {31, "@[\\]^`{|}~", "\xDC\xD8\xDA\xD0\xDB\xC5\xCC\xCE\xD4\xCF"},
    // ISO Norwegian 1: AE, O slash, A ring, ae, o slash, a ring, overline.
    {32, "[\\]{|}~", "\xD3\xD2\xD0\xD7\xD6\xD4\xB0"},
    {33, "@[\\]{|}~", "\xBD\xD8\xDA\xDB\xCC\xCE\xCF\xDE"},  // ISO German, as set 2
    // ISO French: pound, a grave, degree, c cedilla, section, micro, e
    // acute, u grave, e grave, diaeresis.
    {34, "#@[\\]`{|}~", "\xBB\xC8\xB3\xB5\xBD\xF3\xC5\xCB\xC9\xAB"},
    {35, "#~", "\xBB\xB0"},  // ISO United Kingdom: pound, overline
    // ISO Italian: pound, section, degree, c cedilla, e acute, u grave, a
    // grave, o grave, e grave, i grave.
    {36, "#@[\\]`{|}~", "\xBB\xBD\xB3\xB5\xC5\xCB\xC8\xCA\xC9\xD9"},
    {37, "#@[\\]{|}", "\xBB\xBD\xB8\xB6\xB9\xB3\xB7\xB5"},  // ISO Spanish, as set 4
    // ISO Portuguese: section, A tilde, C cedilla, O tilde, a tilde, c
    // cedilla, o tilde, degree.
    {38, "@[\\]{|}~", "\xBD\xE1\xB4\xE9\xE2\xB5\xEA\xB3"},
    // ISO Norwegian 2: section, AE, O slash, A ring, ae, o slash, a ring,
    // double bar.
    {39, "#[\\]{|}~", "\xBD\xD3\xD2\xD0\xD7\xD6\xD4|"},
};

constexpr int kSymbolSet = 5;
constexpr int kKatakanaSet = 8;
constexpr int kRomanExtensionSet = 7;

// The stroke font's nearest glyph for each character of Roman-8's upper
// half, A1h to FEh (the Roman Extension set draws the same characters at
// 21h to 7Eh): the base letter of an accented one, the lone accent for the
// accents, "L" for the pound and lira, "o" for the degree, "ss" as "s", a
// fraction as its numerator.
constexpr std::string_view kRoman8Drawn =
    "AAEEEII'`^\"~UUL"  // A1h to AFh
    "-YyoCcNn!?oLYSfc"  // B0h to BFh
    "aeouaeouaeouaeou"  // C0h to CFh
    "AiOAaioaAiOUEisO"  // D0h to DFh
    "AAaDdIIOOOoSsUYy"  // E0h to EFh
    "Pp.uP3-11ao<#>+";  // F0h to FEh
static_assert(kRoman8Drawn.size() == 0xFE - 0xA1 + 1);

uint8_t roman8Drawn(uint8_t code) {
  if (code < 0xA1 || code > 0xFE) return code;
  return static_cast<uint8_t>(kRoman8Drawn[code - 0xA1]);
}

// Latin-1's upper half, A0h to FFh: the Roman-8 code of each character, or
// the ASCII character drawn for the few Roman-8 lacks (no-break space,
// broken bar, copyright, not sign, soft hyphen, registered, superscripts,
// cedilla, times, divide).
constexpr std::string_view kLatin1 =
    "\x20\xB8\xBF\xBB\xBA\xBC\x7C\xBD\xAB\x63\xF9\xFB\x2D\x2D\x52\xB0"   // A0h: " |c--R"
    "\xB3\xFE\x32\x33\xA8\xF3\xF4\xF2\x2C\x31\xFA\xFD\xF7\xF8\xF5\xB9"   // B0h: "23,1"
    "\xA1\xE0\xA2\xE1\xD8\xD0\xD3\xB4\xA3\xDC\xA4\xA5\xE6\xE5\xA6\xA7"   // C0h
    "\xE3\xB6\xE8\xE7\xDF\xE9\xDA\x78\xD2\xAD\xED\xAE\xDB\xB1\xF0\xDE"   // D0h: "x"
    "\xC8\xC4\xC0\xE2\xCC\xD4\xD7\xB5\xC9\xC5\xC1\xCD\xD9\xD5\xD1\xDD"   // E0h
    "\xE4\xB7\xCA\xC6\xC2\xEA\xCE\x3A\xD6\xCB\xC7\xC3\xCF\xB2\xF1\xEF";  // F0h: ":"
static_assert(kLatin1.size() == 0x100 - 0xA0);

struct SymbolSetToSet {
  int symbolSet;
  int set;
};

// Number x 32 + letter - 64: 0D is 4, 1G is 32 + 7 = 39, ...
constexpr SymbolSetToSet kSymbolSets[] = {
    {4, 32},    // 0D ISO 60 Norwegian 1
    {36, 39},   // 1D ISO 61 Norwegian 2
    {37, 35},   // 1E ISO 4 United Kingdom
    {6, 34},    // 0F ISO 25 French
    {38, 34},   // 1F ISO 69 French
    {7, 33},    // 0G German
    {39, 33},   // 1G ISO 21 German
    {9, 36},    // 0I ISO 15 Italian
    {11, 6},    // 0K ISO 14 JIS ASCII
    {43, 8},    // 1K ISO 13 Katakana
    {19, 31},   // 0S ISO 11 Swedish for names
    {51, 37},   // 1S Spanish
    {83, 37},   // 2S ISO 17 Spanish
    {115, 30},  // 3S ISO 10 Swedish
    {147, 38},  // 4S ISO 16 Portuguese
    {85, 9},    // 2U ISO international reference
};

// 8U: 8 x 32 + 85 - 64; 0N: 78 - 64.
constexpr int kRoman8SymbolSet = 277;
constexpr int kLatin1SymbolSet = 14;

constexpr bool differencesPaired() {
  for (const SetDifferences& d : kDifferences) {
    if (d.codes.size() != d.roman8.size()) return false;
  }
  return true;
}
static_assert(differencesPaired());

}  // namespace

int roman8Code(int set, uint8_t code) {
  if (set == kRoman8Set) return code >= 0xA1 && code <= 0xFE ? code : -1;
  if (set == kLatin1Set) {
    if (code < 0xA0) return -1;
    const auto r = static_cast<uint8_t>(kLatin1[code - 0xA0]);
    return r >= 0xA1 ? r : -1;
  }
  if (code >= 0x80) return -1;
  if (set == kRomanExtensionSet) return code >= 0x21 && code <= 0x7E ? code + 0x80 : -1;
  for (const SetDifferences& d : kDifferences) {
    if (d.set != set) continue;
    size_t at = d.codes.find(static_cast<char>(code));
    if (at == std::string_view::npos) return -1;
    const auto r = static_cast<uint8_t>(d.roman8[at]);
    return r >= 0xA1 ? r : -1;
  }
  return -1;
}

uint8_t strokeFontCode(int set, uint8_t code) {
  if (set == kLatin1Set && code >= 0xA0 && static_cast<uint8_t>(kLatin1[code - 0xA0]) < 0x80) {
    return static_cast<uint8_t>(kLatin1[code - 0xA0]);
  }
  if (set == kKatakanaSet && code >= 0x21 && code <= 0x5F) {
    // JIS X 0201's katakana as seven-bit codes: 21h to 5Fh stand for A1h
    // to DFh.
    return static_cast<uint8_t>(code + 0x80);
  }
  for (const SetDifferences& d : kDifferences) {
    if (d.set != set || code >= 0x80) continue;
    size_t at = d.codes.find(static_cast<char>(code));
    if (at != std::string_view::npos && static_cast<uint8_t>(d.roman8[at]) < 0x80) {
      return static_cast<uint8_t>(d.roman8[at]);
    }
  }
  const int r = roman8Code(set, code);
  return r < 0 ? code : roman8Drawn(static_cast<uint8_t>(r));
}

int plotterSet(int number) {
  if (number == kKatakanaSet || number == kRomanExtensionSet || number == kSymbolSet) {
    return number;
  }
  for (const SetDifferences& d : kDifferences) {
    if (d.set == number) return number;
  }
  return 0;
}

int setOfSymbolSet(int symbolSet) {
  if (symbolSet == kRoman8SymbolSet) return kRoman8Set;
  if (symbolSet == kLatin1SymbolSet) return kLatin1Set;
  for (const SymbolSetToSet& s : kSymbolSets) {
    if (s.symbolSet == symbolSet) return s.set;
  }
  return 0;
}

}  // namespace qorda

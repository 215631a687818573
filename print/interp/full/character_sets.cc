#include "print/interp/full/character_sets.h"

#include <string_view>

namespace qorda {
namespace {

// A set's differences from ASCII: the codes it changes and, at the same
// place, the ASCII character the stroke font draws for each (a letter's
// base letter, "L" for the pound, "S" for the section sign, "o" for the
// degree and the currency sign, "-" for the overline).
struct SetDifferences {
  int set;
  std::string_view codes;
  std::string_view drawn;
};

constexpr SetDifferences kDifferences[] = {
    {2, "@[\\]{|}~", "SAOUaous"},        // French/German
    {3, "[\\]{|}", "AOAaoa"},            // Scandinavian
    {4, "#@[\\]{|}", "LS!N?onc"},        // Spanish/Latin American
    {6, "\\~", "Y-"},                    // JIS ASCII
    {9, "$~", "o-"},                     // ISO international reference
    {30, "$[\\]{|}~", "oAOAaoa-"},       // ISO Swedish
    {31, "@[\\]^`{|}~", "EAOAUeaoau"},   // ISO Swedish for names
    {32, "[\\]{|}~", "AOAaoa-"},         // ISO Norwegian, version 1
    {33, "@[\\]{|}~", "SAOUaous"},       // ISO German
    {34, "#@[\\]`{|}~", "LaocSueue\""},  // ISO French
    {35, "#~", "L-"},                    // ISO United Kingdom
    {36, "#@[\\]`{|}~", "LSoceuaoei"},   // ISO Italian
    {37, "#@[\\]{|}", "LS!N?onc"},       // ISO Spanish
    {38, "@[\\]{|}~", "SACOacoo"},       // ISO Portuguese
    {39, "#[\\]{|}~", "SAOAaoa|"},       // ISO Norwegian, version 2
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

// 8U: 8 x 32 + 85 - 64.
constexpr int kRoman8SymbolSet = 277;

constexpr bool differencesPaired() {
  for (const SetDifferences& d : kDifferences) {
    if (d.codes.size() != d.drawn.size()) return false;
  }
  return true;
}
static_assert(differencesPaired());

}  // namespace

uint8_t strokeFontCode(int set, uint8_t code) {
  if (set == kRoman8Set) return roman8Drawn(code);
  if (code >= 0x80) return code;
  if (set == kRomanExtensionSet) {
    if (code >= 0x21 && code <= 0x7E) return roman8Drawn(static_cast<uint8_t>(code + 0x80));
    return code;
  }
  if (set == kKatakanaSet) {
    // JIS X 0201's katakana as seven-bit codes: 21h to 5Fh stand for A1h
    // to DFh.
    if (code >= 0x21 && code <= 0x5F) return static_cast<uint8_t>(code + 0x80);
    return code;
  }
  for (const SetDifferences& d : kDifferences) {
    if (d.set != set) continue;
    size_t at = d.codes.find(static_cast<char>(code));
    if (at != std::string_view::npos) return static_cast<uint8_t>(d.drawn[at]);
    return code;
  }
  return code;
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
  for (const SymbolSetToSet& s : kSymbolSets) {
    if (s.symbolSet == symbolSet) return s.set;
  }
  return 0;
}

}  // namespace qorda

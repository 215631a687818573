#include "print/interp/full/composed_glyphs.h"

#include <array>
#include <string_view>

#include "print/interp/full/character_sets.h"

namespace qorda {
namespace {

// The accents, on the grid of a small letter (paths as encodeGlyphPath
// reads them).  The cedilla hangs below the baseline and is never raised.
constexpr std::string_view kGrave = "2345";
constexpr std::string_view kAcute = "4325";
constexpr std::string_view kCircumflex = "153355";
constexpr std::string_view kDiaeresis = "2425 4445";
constexpr std::string_view kTilde = "15244554";
constexpr std::string_view kRing = "3324354433";
constexpr std::string_view kCaron = "133553";
constexpr std::string_view kCedilla = "3C3D4E2F";
constexpr std::string_view kDotlessI = "363C";

constexpr bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The columns an accent moves right to stand over the apex of the font's
// "A" (column 5) rather than over the middle of the letter (column 3).
constexpr int kApexShift = 2;

// One composed character: the font's glyph of `base` (none for 0), an
// accent, and strokes of its own.  The accent is raised over a capital and
// when it stands alone; with strokes of its own (the dotless i) it stays
// where a small letter has it.
struct Composition {
  constexpr Composition(uint8_t c, char b, std::string_view accent, std::string_view own = "")
      : code(c), base(b) {
    const GlyphRecord mark = encodeGlyphPath(accent);
    const GlyphRecord rest = encodeGlyphPath(own);
    const int shift = b == 'A' ? kApexShift : 0;
    size_t n = 0;
    for (uint8_t s : mark) {
      if (s == 0) break;
      strokes[n++] = static_cast<uint8_t>(s + (shift << 4));
    }
    for (uint8_t s : rest) {
      if (s == 0) break;
      if (n >= kGlyphRecordSize - 1) throw "more than 19 strokes";
      strokes[n++] = s;
    }
    if (!accent.empty() && own.empty() && (isCapital(b) || b == 0)) rise = kCapitalAccentRise;
  }
  uint8_t code;
  char base;
  GlyphRecord strokes{};
  int rise = 0;
};

// Roman-8's upper half, A1h to FEh, which set 7 (the Roman Extension)
// holds at 21h to 7Eh.
constexpr Composition kRoman8[] = {
    {0xA1, 'A', kGrave},
    {0xA2, 'A', kCircumflex},
    {0xA3, 'E', kGrave},
    {0xA4, 'E', kCircumflex},
    {0xA5, 'E', kDiaeresis},
    {0xA6, 'I', kCircumflex},
    {0xA7, 'I', kDiaeresis},
    {0xA8, 0, kAcute},
    {0xA9, 0, kGrave},
    {0xAA, 0, kCircumflex},
    {0xAB, 0, kDiaeresis},
    {0xAC, 0, kTilde},
    {0xAD, 'U', kGrave},
    {0xAE, 'U', kCircumflex},
    {0xAF, 0, "", "635232232B1C6C 0646 0848"},  // lira
    {0xB0, 0, "", "0161"},                      // overline
    {0xB1, 'Y', kAcute},
    {0xB2, 'y', kAcute},
    {0xB3, 0, "", "32434435242332"},  // degree
    {0xB4, 'C', "", kCedilla},
    {0xB5, 'c', "", kCedilla},
    {0xB6, 'N', kTilde},
    {0xB7, 'n', kTilde},
    {0xB8, 0, "", "3637 393F"},                                // inverted exclamation mark
    {0xB9, 0, "", "6D4F2F0D0C3938 3635"},                      // inverted question mark
    {0xBA, 0, "", "36583A1836 1627 5647 1A29 5A49"},           // currency sign
    {0xBB, 0, "", "635232232B1C6C 0747"},                      // pound
    {0xBC, 0, "", "023762 373C 1868 1A6A"},                    // yen
    {0xBD, 0, "", "534222142546575849 25161728495A5B4C2C1B"},  // section
    {0xBE, 0, "", "635242333D2E1E 1656"},                      // florin
    {0xBF, 'c', "", "343E"},                                   // cent
    {0xC0, 'a', kCircumflex},
    {0xC1, 'e', kCircumflex},
    {0xC2, 'o', kCircumflex},
    {0xC3, 'u', kCircumflex},
    {0xC4, 'a', kAcute},
    {0xC5, 'e', kAcute},
    {0xC6, 'o', kAcute},
    {0xC7, 'u', kAcute},
    {0xC8, 'a', kGrave},
    {0xC9, 'e', kGrave},
    {0xCA, 'o', kGrave},
    {0xCB, 'u', kGrave},
    {0xCC, 'a', kDiaeresis},
    {0xCD, 'e', kDiaeresis},
    {0xCE, 'o', kDiaeresis},
    {0xCF, 'u', kDiaeresis},
    {0xD0, 'A', kRing},
    {0xD1, 0, kCircumflex, kDotlessI},
    {0xD2, 'O', "", "0D61"},                   // O slash
    {0xD3, 0, "", "0C3262 323C6C 1838 3757"},  // AE
    {0xD4, 'a', kRing},
    {0xD5, 0, kAcute, kDotlessI},
    {0xD6, 'o', "", "0D65"},                                     // o slash
    {0xD7, 0, "", "1626373C 39190A1C2C3B 396967564637 3B4C6C"},  // ae
    {0xD8, 'A', kDiaeresis},
    {0xD9, 0, kGrave, kDotlessI},
    {0xDA, 'O', kDiaeresis},
    {0xDB, 'U', kDiaeresis},
    {0xDC, 'E', kAcute},
    {0xDD, 0, kDiaeresis, kDotlessI},
    {0xDE, 0, "", "0C04124253553758696B5C3C"},  // sharp s
    {0xDF, 'O', kCircumflex},
    {0xE0, 'A', kAcute},
    {0xE1, 'A', kTilde},
    {0xE2, 'a', kTilde},
    {0xE3, 'D', "", "0737"},       // Eth
    {0xE4, 'o', "", "6832 1443"},  // eth
    {0xE5, 'I', kAcute},
    {0xE6, 'I', kGrave},
    {0xE7, 'O', kAcute},
    {0xE8, 'O', kGrave},
    {0xE9, 'O', kTilde},
    {0xEA, 'o', kTilde},
    {0xEB, 'S', kCaron},
    {0xEC, 's', kCaron},
    {0xED, 'U', kAcute},
    {0xEE, 'Y', kDiaeresis},
    {0xEF, 'y', kDiaeresis},
    {0xF0, 0, "", "020C 045465685909"},            // Thorn
    {0xF1, 0, "", "020F 0656676B5C0C"},            // thorn
    {0xF2, 0, "", "3839"},                         // middle dot
    {0xF3, 0, "", "060F 0B1C5C6B 666C"},           // micro
    {0xF4, 0, "", "5C52321203061737 3C32"},        // pilcrow
    {0xF5, 0, "", "02222606 1424 1B53 5C583B6B"},  // three quarters
    {0xF6, 0, "", "0767"},                         // long dash
    {0xF7, 0, "", "131226 1B53 5C583B6B"},         // one quarter
    {0xF8, 0, "", "131226 1B53 3858593C6C"},       // one half
    {0xF9, 0, "", "124245151444 1747"},            // feminine ordinal
    {0xFA, 0, "", "1242451512 1747"},              // masculine ordinal
    {0xFB, 0, "", "36093C 66396C"},                // left guillemets
    {0xFC, 0, "", "16565B1B16"},                   // solid box
    {0xFD, 0, "", "06390C 36693C"},                // right guillemets
    {0xFE, 0, "", "3339 0666 0C6C"},               // plus-minus
};
static_assert(sizeof(kRoman8) / sizeof(kRoman8[0]) == 0xFE - 0xA1 + 1);

constexpr bool roman8InOrder() {
  for (size_t i = 0; i < sizeof(kRoman8) / sizeof(kRoman8[0]); ++i) {
    if (kRoman8[i].code != 0xA1 + i) return false;
  }
  return true;
}
static_assert(roman8InOrder());

// The special symbols of set 5 that differ from ASCII: at 41h to 51h
// markers centred on the middle of the character's baseline (column 3,
// row 12), at 60h to 7Ah signs of mathematics as high as the capitals.
constexpr Composition kSymbols[] = {
    {0x41, 0, "", "09696F0F09"},                 // square
    {0x42, 0, "", "19596A6E5F1F0E0A19"},         // circle
    {0x43, 0, "", "0F396F0F"},                   // triangle
    {0x44, 0, "", "393F 0C6C"},                  // plus
    {0x45, 0, "", "096F 690F"},                  // cross
    {0x46, 0, "", "396C3F0C39"},                 // diamond
    {0x47, 0, "", "3F39 0C396C"},                // arrow
    {0x48, 0, "", "6F09690F"},                   // cross with a bar
    {0x49, 0, "", "09690F6F 1C5C"},              // Z with a bar
    {0x4A, 0, "", "093C69 3C3F"},                // Y
    {0x4B, 0, "", "09696F0F09 096F 690F"},       // square with a cross
    {0x4C, 0, "", "096F 690F 0C6C"},             // star
    {0x4D, 0, "", "09690F6F09"},                 // hourglass
    {0x4E, 0, "", "393F"},                       // bar
    {0x4F, 0, "", "0E396E0E 0A6A3F0A"},          // six-pointed star
    {0x50, 0, "", "2F4F"},                       // low dash
    {0x51, 0, "", "393C"},                       // tick
    {0x60, 0, "", "2234"},                       // grave accent
    {0x61, 0, "", "0C052343656C"},               // intersection
    {0x62, 0, "", "0343656A4C0C"},               // superset
    {0x63, 0, "", "6323050A2C6C"},               // subset
    {0x64, 0, "", "030A2C4C6A63"},               // union
    {0x65, 0, "", "0262"},                       // overline
    {0x66, 0, "", "0363 0767 0B6B"},             // identical
    {0x67, 0, "", "041323445463 0767 0A6A"},     // congruent
    {0x68, 0, "", "061525465665 0A19294A5A69"},  // almost equal
    {0x69, 0, "", "081727485867"},               // tilde
    {0x6A, 0, "", "62066A 0C6C"},                // less or equal
    {0x6B, 0, "", "02660A 0C6C"},                // greater or equal
    {0x6C, 0, "", "0565 0969 521C"},             // not equal
    {0x6D, 0, "", "0C326C0C"},                   // increment
    {0x6E, 0, "", "0262 121C 525C"},             // pi
    {0x6F, 0, "", "6202370C6C"},                 // sum
    {0x70, 0, "", "3339 0666 0C6C"},             // plus-minus
    {0x71, 0, "", "0363 363C 0969"},             // minus-plus
    {0x72, 0, "", "0767 456749"},                // arrow right
    {0x73, 0, "", "3C32 143254"},                // arrow up
    {0x74, 0, "", "0767 250729"},                // arrow left
    {0x75, 0, "", "323C 1A3C5A"},                // arrow down
    {0x76, 0, "", "5141323C2D1D"},               // integral
    {0x77, 0, "", "0767"},                       // minus
    {0x78, 0, "", "165A 561A"},                  // times
    {0x79, 0, "", "02623C02"},                   // nabla
    {0x7A, 0, "", "32434435242332"},             // degree
};

// The leaning glyphs of the font: those widened back to columns 0 to 6 once
// upright, and those that keep their width.  The "A" is not one of them:
// its apex at column 5 over a right stroke of one column is the font's
// shape, not a lean.
constexpr std::string_view kWidened = "CDEFGHIKLMNPRTUXYZ";
constexpr std::string_view kSheared = "![]BJ";
constexpr double kLeanPerRow = 1.0 / 10;
constexpr double kWidthScale = 6.0 / 5;
// The font leaves the grave accent blank; the full language draws it.
constexpr GlyphRecord kGraveAccent = encodeGlyphPath("2234");

constexpr int kSymbolSet = 5;

ComposedGlyph fromComposition(const Composition& c) {
  ComposedGlyph g;
  g.fontCode = c.base == 0 ? -1 : static_cast<uint8_t>(c.base);
  g.strokes = c.strokes;
  g.rise = c.rise;
  return g;
}

}  // namespace

ComposedGlyph composedGlyph(int set, uint8_t code) {
  const int roman8 = roman8Code(set, code);
  if (roman8 >= 0) return fromComposition(kRoman8[roman8 - 0xA1]);
  if (set == kSymbolSet) {
    for (const Composition& c : kSymbols) {
      if (c.code == code) return fromComposition(c);
    }
  }
  ComposedGlyph g;
  g.fontCode = strokeFontCode(set, code);
  return g;
}

FontGlyph fontGlyph(int fontCode) {
  FontGlyph g;
  // Codes 7Fh to 9Fh fall on records of other codes in the font's lookup.
  if (fontCode < 0 || fontCode > 0xFF || (fontCode >= 0x7F && fontCode < 0xA0)) return g;
  if (fontCode == '`') {
    g.record = kGraveAccent;
    return g;
  }
  const int k = glyphIndex(static_cast<uint8_t>(fontCode));
  if (k < 0) return g;
  g.record = glyphRecord(k);
  if (fontCode >= 0x7F) return g;
  const char c = static_cast<char>(fontCode);
  if (kWidened.find(c) != std::string_view::npos) {
    g.leanPerRow = kLeanPerRow;
    g.widthScale = kWidthScale;
  } else if (kSheared.find(c) != std::string_view::npos) {
    g.leanPerRow = kLeanPerRow;
  }
  return g;
}

}  // namespace qorda

// The keyword language of the settings: "KEYWORD=value" lines of qorda.cfg,
// of the print program's options and of the menu's set files, read by one
// table for both records that hold settings (the print program's
// RunSettings and the menu's MenuSettings).
//
// A line is matched on an upper-cased copy; its value text is everything
// after the first "=" (the whole line when there is none), blanks and all.
// Every keyword of the table is tested against the start of the line, in
// order; as none is the beginning of another, at most one applies to a
// record.  A numeric keyword reads its value with parseReal and takes its
// fallback when the number lies outside its range (bounds inclusive).  Bad
// values and unknown keywords are never reported.
//
// The table names the fields it stores into.  Both records hold the shared
// ones; a keyword whose field a record lacks has no effect on that record
// (so the menu keeps nothing of MAXDOT or OUTPUT).  Adding a keyword is one
// line of the table.
#ifndef QORDA_COMMON_SETTINGS_KEYWORDS_H_
#define QORDA_COMMON_SETTINGS_KEYWORDS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/real_numbers.h"
#include "common/settings_defaults.h"
#include "common/text.h"

namespace qorda {

// Lines of a settings file are cut to this length before they are read.
constexpr size_t kMaxKeywordLine = 255;

struct KeywordRange {
  double min, max, fallback;
};

// What a line gives the keyword that applies to it.
struct KeywordValue {
  std::string_view text;       // the value text, upper-cased
  std::string_view asWritten;  // the value text as the line holds it
  double number = 0;           // numeric keywords: in the range, or the fallback
  size_t index = 0;            // indexed keywords: the digit after the name - 1 (0 to 7)
  int32_t integer = 0;         // indexed keywords: parseInt of the value text
};

template <typename Settings>
struct SettingsKeyword {
  std::string_view name;
  std::optional<KeywordRange> range;  // numeric keywords
  bool indexed;                       // the name is followed by a digit 1 to 8 (PENi, LINEi)
  void (*store)(Settings&, const KeywordValue&);
};

// The table.  Every range lies within 16 bits, so the truncations hold.  A
// field tested with `requires` is optional: a record without it ignores the
// keyword (a keyword of one program only is written that way).  A shared
// field missing from a record does not compile.
template <typename S>
inline constexpr SettingsKeyword<S> kSettingsKeywords[] = {
    {"PEN", std::nullopt, true,
     [](S& s, const KeywordValue& v) {
       if (v.integer >= 1 && v.integer <= 16)
         s.PenWidthTable[v.index] = static_cast<uint8_t>(v.integer - 1);
     }},
    {"LINE", std::nullopt, true,  // a pattern of 0 cannot be set
     [](S& s, const KeywordValue& v) {
       if (v.integer != 0) s.LinePatternTable[v.index] = static_cast<uint32_t>(v.integer);
     }},
    {"PRINTER", KeywordRange{0, 4, 0}, false,
     [](S& s, const KeywordValue& v) { s.printerNo = truncatedInt16(v.number); }},
    {"CRT", KeywordRange{1, 1200, 77}, false,
     [](S& s, const KeywordValue& v) { s.crtDotsPerInch = v.number; }},
    {"MAXDOT", KeywordRange{1, 5120, 5120}, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.maxDot; })
         s.maxDot = static_cast<uint16_t>(truncatedInt16(v.number));
     }},
    {"EMS", KeywordRange{0, 1, 1}, false,
     [](S& s, const KeywordValue& v) { s.useEms = v.number > 0; }},
    {"LFEED", KeywordRange{0, 1, 1}, false,
     [](S& s, const KeywordValue& v) { s.lineFeed = v.number > 0; }},
    // The print program takes ROTATE as degrees; the menu shows any turn as
    // its yes/no switch (and writes it back as a quarter turn).
    {"ROTATE", KeywordRange{-360, 360, 0}, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.rotate; }) s.rotate = truncatedInt16(v.number);
       if constexpr (requires { s.rotateFlag; }) s.rotateFlag = v.number != 0;
     }},
    {"START", KeywordRange{0, 5120, 0}, false,  // in steps of 8 dots
     [](S& s, const KeywordValue& v) {
       s.startColumn = static_cast<decltype(s.startColumn)>(truncatedInt16(v.number) / 8);
     }},
    {"MAG", KeywordRange{1, 1000, 100}, false,
     [](S& s, const KeywordValue& v) { s.magnification = v.number / 100; }},
    {"OFFSETX", KeywordRange{-1000, 1000, 0}, false,
     [](S& s, const KeywordValue& v) { s.offsetX = v.number; }},
    {"OFFSETY", KeywordRange{-1000, 1000, 0}, false,
     [](S& s, const KeywordValue& v) { s.offsetY = v.number; }},
    {"COLOR", KeywordRange{0, 7, 7}, false,
     [](S& s, const KeywordValue& v) {
       s.colorPlanes = static_cast<decltype(s.colorPlanes)>(truncatedInt16(v.number));
     }},
    {"UNIT", KeywordRange{1, 1000, 40}, false,
     [](S& s, const KeywordValue& v) { s.unitsPerMm = v.number; }},
    // Paths keep their case.
    {"OUTPUT", std::nullopt, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.outputName; })
         s.outputName = std::string(v.asWritten.substr(0, 255));
     }},
    {"ADJUSTX", KeywordRange{0.5, 1.5, 1.0}, false,
     [](S& s, const KeywordValue& v) { s.adjustX = v.number; }},
    {"ADJUSTY", KeywordRange{0.5, 1.5, 1.0}, false,
     [](S& s, const KeywordValue& v) { s.adjustY = v.number; }},
    // Keywords of this host.
    {"IMAGE", std::nullopt, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.imageName; }) s.imageName = std::string(v.asWritten);
     }},
    {"DUMPUNITS", KeywordRange{0, 1, 0}, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.dumpUnits; }) s.dumpUnits = v.number > 0;
     }},
    {"FULL", KeywordRange{0, 1, 0}, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.full; }) s.full = v.number > 0;
     }},
    // The sheet: a size name or WxH in millimetres, L for landscape.
    {"PAPER", std::nullopt, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.paperName; }) s.paperName = std::string(v.text.substr(0, 32));
     }},
    // Millimetres blank on every side of the sheet; -1: the default.
    {"MARGIN", KeywordRange{0, 100, -1}, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.marginMm; }) s.marginMm = v.number;
     }},
    {"FIT", KeywordRange{0, 1, 0}, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.fit; }) s.fit = v.number > 0;
     }},
    {"TILE", KeywordRange{0, 1, 0}, false,
     [](S& s, const KeywordValue& v) {
       if constexpr (requires { s.tile; }) s.tile = v.number > 0;
     }},
};

// Keywords the menu's form does not show and keeps, as their lines stand,
// when it saves a set: those of the print program that came after the
// form was laid out.  A new keyword of the print program joins this list.
inline constexpr std::string_view kKeywordsSetsKeep[] = {"FULL", "PAPER", "MARGIN", "FIT", "TILE"};

// Whether the (upper-cased) line begins with one of kKeywordsSetsKeep.
inline bool isLineSetsKeep(std::string_view upper) {
  for (std::string_view k : kKeywordsSetsKeep) {
    if (upper.substr(0, k.size()) == k) return true;
  }
  return false;
}

// Whether keyword `name` applies to `line` (upper-cased in `upper`), and
// the value it takes.
struct KeywordMatch {
  bool applies = false;
  KeywordValue value;
};
KeywordMatch matchKeyword(std::string_view upper, std::string_view line, std::string_view name,
                          const std::optional<KeywordRange>& range, bool indexed);

// Applies one keyword line to `settings`.
template <typename S>
void applySettingsLine(S& settings, std::string_view line) {
  std::string upper = upperAscii(line);
  for (const SettingsKeyword<S>& k : kSettingsKeywords<S>) {
    KeywordMatch m = matchKeyword(upper, line, k.name, k.range, k.indexed);
    if (m.applies) k.store(settings, m.value);
  }
}

// Applies the lines of a settings file in order, each cut to
// kMaxKeywordLine bytes first.
template <typename S>
void applySettingsLines(S& settings, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    applySettingsLine(settings, std::string_view(line).substr(0, kMaxKeywordLine));
  }
}

}  // namespace qorda

#endif  // QORDA_COMMON_SETTINGS_KEYWORDS_H_

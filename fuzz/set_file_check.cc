/*
 * Takes arbitrary bytes through the menu's set file code and back, and reports the first rule that
 * breaks. The loaded settings must lie in their ranges, their text must have the form's line
 * structure, and the saved file must equal that text. The saved file is then loaded into a fresh
 * SetFiles and compared field by field, and a last pass through the keyword parser must give the
 * same text again.
 */
#include <cmath>
#include <cstdio>

#include "fuzz/input_checks.h"
#include "menu/set_files.h"

namespace qorda::fuzz {
namespace {

// Two different numbers keep the input file and the saved file apart, so the reload reads what
// saveSet wrote and not the fuzzer's bytes.
constexpr int kLoadedSet = 5;
constexpr int kSavedSet = 6;

std::string rangeFault(const MenuSettings& s) {
  char text[120];
  auto fault = [&text](const char* what, double value) {
    std::snprintf(text, sizeof text, "%s: %g", what, value);
    return std::string(text);
  };
  if (s.printerNo < 0 || s.printerNo > 4) return fault("printerNo", s.printerNo);
  // Written as the negation of "in range" so that a NaN, for which both comparisons are false, is
  // reported too. The plain form with < and > would let it through.
  if (!(s.magnification >= 0.01 && s.magnification <= 10))
    return fault("magnification", s.magnification);
  if (!(s.offsetX >= -1000 && s.offsetX <= 1000)) return fault("offsetX", s.offsetX);
  if (!(s.offsetY >= -1000 && s.offsetY <= 1000)) return fault("offsetY", s.offsetY);
  if (!(s.adjustX >= 0.5 && s.adjustX <= 1.5)) return fault("adjustX", s.adjustX);
  if (!(s.adjustY >= 0.5 && s.adjustY <= 1.5)) return fault("adjustY", s.adjustY);
  if (s.startColumn > 640) return fault("startColumn", s.startColumn);
  if (!(s.crtDotsPerInch >= 1 && s.crtDotsPerInch <= 1200))
    return fault("crtDotsPerInch", s.crtDotsPerInch);
  if (!(s.unitsPerMm >= 1 && s.unitsPerMm <= 1000)) return fault("unitsPerMm", s.unitsPerMm);
  if (s.colorPlanes > 7) return fault("colorPlanes", s.colorPlanes);
  for (uint8_t pen : s.PenWidthTable) {
    if (pen > 15) return fault("PenWidthTable entry", pen);
  }
  for (uint32_t pattern : s.LinePatternTable) {
    if (pattern == 0) return "LinePatternTable entry 0";
  }
  return "";
}

// A saved and reloaded set differs from the set in hand by no more than
// the rounding to the decimals each value is written with.
std::string roundTripFault(const MenuSettings& a, const MenuSettings& b) {
  struct Real {
    const char* name;
    double before, after, tolerance;
  };
  // Each tolerance is half a unit of the last decimal written: 0.005 for two decimals, 0.0005 for
  // three, 0.05 for one. The magnification is compared as a percentage, so a factor of 1.5 is
  // checked as 150.
  const Real reals[] = {
      {"OFFSETX", a.offsetX, b.offsetX, 0.005},
      {"OFFSETY", a.offsetY, b.offsetY, 0.005},
      {"ADJUSTX", a.adjustX, b.adjustX, 0.0005},
      {"ADJUSTY", a.adjustY, b.adjustY, 0.0005},
      {"MAG", a.magnification * 100, b.magnification * 100, 0.005},
      {"UNIT", a.unitsPerMm, b.unitsPerMm, 0.005},
      {"CRT", a.crtDotsPerInch, b.crtDotsPerInch, 0.05},
  };
  for (const Real& r : reals) {
    // The tiny factor allows for binary rounding when a value lies exactly halfway between two
    // decimals. A NaN on either side fails the comparison and is reported.
    if (!(std::fabs(r.before - r.after) <= r.tolerance * (1 + 1e-9))) {
      char text[120];
      std::snprintf(text, sizeof text, "%s %.17g saved and loaded as %.17g", r.name, r.before,
                    r.after);
      return text;
    }
  }
  if (a.printerNo != b.printerNo || a.lineFeed != b.lineFeed || a.startColumn != b.startColumn ||
      a.useEms != b.useEms || a.rotateFlag != b.rotateFlag || a.colorPlanes != b.colorPlanes ||
      a.PenWidthTable != b.PenWidthTable || a.LinePatternTable != b.LinePatternTable) {
    return "a whole-number field changed on saving and loading";
  }
  return "";
}

// The form's 29 lines, then the lines the set keeps.
std::string lineFault(const std::string& text, size_t keptLines) {
  size_t lines = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return "a set file line without CR LF";
    // The first CR or LF from the line's start must be the one that opens its CR LF pair. In
    // "a\nb\r\n" the pair is at 3 but the first match is at 1, so the line is faulted.
    if (text.find_first_of("\r\n", at) != end) return "a stray CR or LF in a set file line";
    ++lines;
    at = end + 2;
  }
  return lines == 29 + keptLines ? "" : "a set file of " + std::to_string(lines) + " lines";
}

}  // namespace

std::string checkSetFile(std::string_view data) {
  SetFiles sets(scratchDir("set_file"));
  writeScratchFile(setFileName(sets.programDir, kLoadedSet), data);
  if (!loadSet(sets, kLoadedSet)) return "the set file was not found";
  if (sets.setChanged) return "a set with its own file counts as changed";
  std::string fault = rangeFault(sets.settings);
  if (!fault.empty()) return fault;

  // The text is taken before saving, so the comparison with the file also shows whether saveSet
  // wrote anything other than the set it was given.
  const std::string text = setFileText(sets.settings);
  fault = lineFault(text, sets.settings.keptLines.size());
  if (!fault.empty()) return fault;
  saveSet(sets, kSavedSet);
  if (readScratchFile(setFileName(sets.programDir, kSavedSet)) != text) {
    return "the saved file differs from the set's text";
  }

  SetFiles reloaded(scratchDir("set_file"));
  if (!loadSet(reloaded, kSavedSet)) return "the saved set was not found";
  fault = rangeFault(reloaded.settings);
  if (!fault.empty()) return "reloaded: " + fault;
  fault = roundTripFault(sets.settings, reloaded.settings);
  if (!fault.empty()) return fault;

  // Once saved, a set saves as the same text for ever.
  const std::string again = setFileText(reloaded.settings);
  // Starts from default settings and receives the lines without their CR LF, bypassing the file
  // loader. The texts must match exactly here, whereas roundTripFault allows for rounding, because
  // values already rounded once must not drift on a further pass.
  MenuSettings third;
  for (size_t at = 0; at < again.size();) {
    size_t end = again.find("\r\n", at);
    applyMenuKeywordLine(third, std::string_view(again).substr(at, end - at));
    at = end + 2;
  }
  if (setFileText(third) != again) return "a saved set does not save as itself";
  return "";
}

}  // namespace qorda::fuzz

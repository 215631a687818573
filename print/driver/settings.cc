/*
 * Turns the arguments and the settings file into one filled settings record, and builds the help
 * text from the keyword table that also decides whether an option is known. Later sources
 * overwrite earlier ones in that record: its defaults, the file, the options, and last the
 * printer's values. Gathering comes before completing, because completing reads the printer
 * number, the magnification and the offsets in millimetres. Completing rewrites fields in place,
 * so it may run only once on a record.
 */
#include "print/driver/settings.h"

#include <cerrno>
#include <cmath>
#include <string>

#include "common/host_error.h"
#include "common/settings_keywords.h"
#include "common/text.h"
#include "platform/files.h"
#include "print/output/printer_table.h"
#include "print/run/bands.h"

namespace qorda {
namespace {

constexpr std::string_view kWaveDash = "\x81\x60";

// The keywords the usage text lists; --help adds the others.
constexpr std::string_view kListedKeywords[] = {
    "PRINTER", "PEN", "LINE", "EMS", "MAG", "OFFSETX", "OFFSETY", "ADJUSTX", "ADJUSTY", "OUTPUT"};

// What a keyword the usage text leaves out does, for --help.
struct KeywordMeaning {
  std::string_view name, meaning;
};
// Looked up by name, so the order of rows is free. A name has to match the keyword table's
// spelling, and a second row for it would be appended to the same help line.
constexpr KeywordMeaning kMeanings[] = {
    {"CRT", "dots per inch of the screen preview"},
    {"MAXDOT", "width of the print line in dots"},
    {"LFEED", "page eject after each file"},
    {"ROTATE", "extra rotation in degrees"},
    {"START", "first column of the screen preview"},
    {"COLOR", "planes of the preview: 1 blue,2 red,4 green"},
    {"UNIT", "plotter units per millimetre"},
    {"IMAGE", "also a numbered PNG image of each page"},
    {"DUMPUNITS", "the stored units on standard error"},
    {"FULL", "1: the full HP-GL/2 language"},
    {"PAPER", "the sheet: A0-A5,B4,B5,LETTER,LEGAL,TABLOID,WxH[mm]; L: landscape"},
    {"MARGIN", "[mm] blank on every side of the sheet (5 with PAPER)"},
    {"FIT", "1: the drawing scaled to fill the sheet"},
    {"TILE", "1: a large drawing over several sheets"},
};

// A bound of a range as the usage text writes numbers: 1200, -360, 0.5.
std::string boundText(double v) {
  if (v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  // std::to_string gives six decimals, so 0.5 arrives as "0.500000" and loses its five trailing
  // zeros. Whole numbers have already returned above; here they would be left with a bare point.
  std::string text = std::to_string(v);
  while (text.back() == '0') text.pop_back();
  return text;
}

}  // namespace

void applyKeywordLine(RunSettings& s, std::string_view line) { applySettingsLine(s, line); }

// Not repeatable: a second call would scale the offsets again and, with FULL, replace the user's
// line patterns by solid ones.
void completeSettings(RunSettings& s) {
  if (s.printerNo == 0) {
    s.dotsPerInch = s.crtDotsPerInch;
    s.maxDot = 5120;
    s.bandHeight = static_cast<int16_t>(kBandRows);
  } else {
    PrinterDef def = printerInForce(s.printerNo);
    s.dotsPerInch = def.dpi;
    // Zero stands for no width given, so a MAXDOT from the file or an option outlasts the
    // printer's own. The screen branch above sets its width regardless.
    if (s.maxDot == 0) s.maxDot = def.maxDot;
    // The printer definition holds the factors in ten-thousandths: 10000 gives exactly 1.0, which
    // the comparison for adjustUsed below relies on. ADJUSTX and ADJUSTY are overwritten here and
    // count only for the screen.
    s.adjustX = def.adjustX / 10000.0;
    s.adjustY = def.adjustY / 10000.0;
    s.bandHeight = bandHeightFor(def.vSize);
    // A file printer always writes a file: one without a name writes
    // "printer" and its numbers.
    if (s.outputName.empty() && def.toFile())
      s.outputName = def.name.empty() ? "printer" : def.name;
  }
  // Dots per inch become dots per millimetre, then dots per plotter unit: 180 dpi at 50% with 40
  // units per millimetre gives 180 * 0.5 / 25.4 / 40, about 0.089.
  s.dotsPerUnit = s.dotsPerInch * s.magnification / 25.4 / s.unitsPerMm;
  s.offsetX = s.offsetX * s.dotsPerInch / 25.4;
  s.offsetY = s.offsetY * s.dotsPerInch / 25.4;
  s.adjustUsed = s.adjustX != 1.0 || s.adjustY != 1.0;
  if (s.full) {
    // The copy has to come before the fill, or the user's patterns would be lost.
    s.userLinePatterns = s.LinePatternTable;
    s.LinePatternTable.fill(0xFFFFFFFF);
  }
}

void readSettings(RunSettings& s, const std::vector<std::string>& args,
                  const std::string& programDir, TextOutput& console) {
  gatherSettings(s, args, programDir, console);
  completeSettings(s);
}

void gatherSettings(RunSettings& s, const std::vector<std::string>& args,
                    const std::string& programDir, TextOutput& console) {
  std::string settingsName = "qorda.cfg";
  // The name is settled in a pass of its own, so the file is applied before the options wherever
  // "=name" stands among the arguments. Each match overwrites the one before, so the last wins.
  for (const std::string& arg : args) {
    if (!arg.empty() && arg[0] == '=') settingsName = arg.substr(1);
  }
  std::string path = programDir + settingsName;
  if (fileExists(path)) {
    std::vector<std::string> lines;
    if (!readTextLines(path, lines)) throw HostError("read " + path, errno);
    applySettingsLines(s, lines);
  } else {
    // There but unreadable is a failure, not a missing file.
    if (pathExists(path)) throw HostError("read " + path, EACCES);
    console.write(path + " not found.\n");
  }
  for (const std::string& arg : args) {
    if (arg.empty() || arg[0] == '=') continue;
    // Only "-" marks an option: every absolute path begins with "/".  A
    // "-" alone is the plot on standard input.
    if (arg[0] == '-' && arg.size() > 1) {
      applyKeywordLine(s, std::string_view(arg).substr(1));
    } else {
      s.fileSpecs.push_back(arg);
    }
  }
}

std::vector<std::string> usageLines() {
  std::string printers = "      -PRINTER=n  0:CRT";
  for (int p = 1; p <= 4; ++p) {
    printers += "," + std::to_string(p) + ":" + printerDef(p).name;
  }
  std::string w(kWaveDash);
  return {
      "usage:",
      "  qorda filename [option]",
      "    option:",
      printers,
      "      -PENi=n     i=1" + w + "8,n=1" + w + "16",
      "      -LINEi=n    i=1" + w + "8,n=$0000" + w + "$FFFF",
      "      -EMS=n      n=0:not use,1:use",
      "      -MAG=n      n=1.0" + w + "1000.0[%]",
      "      -OFFSETX=n  n=-1000.0" + w + "1000.0[mm]",
      "      -OFFSETY=n",
      "      -ADJUSTX=n  n=0.5" + w + "1.5",
      "      -ADJUSTY=n",
      "      -OUTPUT=file",
      "      =fname      qorda.cfg file name",
  };
}

std::vector<std::string> helpLines() {
  std::vector<std::string> lines = usageLines();
  lines.push_back("    more options:");
  std::vector<std::string_view> named;
  for (const SettingsKeyword<RunSettings>& k : kSettingsKeywords<RunSettings>) {
    bool listed = false;
    for (std::string_view l : kListedKeywords) listed = listed || l == k.name;
    // The table can hold one name more than once; its first entry gives the help line and later
    // ones are passed over.
    for (std::string_view n : named) listed = listed || n == k.name;
    if (listed) continue;
    named.push_back(k.name);
    const std::string_view value = k.range ? "=n" : k.name == "PAPER" ? "=A4" : "=file";
    std::string line =
        "      -" + std::string(k.name) + (k.indexed ? "i" : "") + std::string(value);
    // Pads to column 18, where the usage text starts its values: "-CRT=n" after six blanks is 12
    // wide and gets 6 more. A line already 18 or wider still gets one blank.
    line += std::string(line.size() < 18 ? 18 - line.size() : 1, ' ');
    if (k.range) {
      line += "n=" + boundText(k.range->min) + std::string(kWaveDash) + boundText(k.range->max);
    }
    for (const KeywordMeaning& m : kMeanings) {
      if (m.name == k.name) line += std::string(k.range ? ": " : "") + std::string(m.meaning);
    }
    lines.push_back(line);
  }
  lines.push_back("      -           the plot from standard input; -OUTPUT=- to standard output");
  lines.push_back("      --help, -h  this text; --version the version");
  return lines;
}

bool isKeywordLine(std::string_view line) {
  const std::string upper = upperAscii(line);
  for (const SettingsKeyword<RunSettings>& k : kSettingsKeywords<RunSettings>) {
    // The index counts as well as the name, while a bad value does not matter: MAG=x is a keyword
    // line, PEN9=2 is not.
    if (matchKeyword(upper, line, k.name, k.range, k.indexed).applies) return true;
  }
  return false;
}

std::string unknownKeywordLine(std::string_view option) {
  return "qorda: " + std::string(option) + ": no such keyword, ignored\n";
}

}  // namespace qorda

/*
 * Checks the settings in two stages: single keyword lines applied to a fresh record, then whole
 * readings with a settings file in a temporary directory, where the order of the sources and the
 * derived values show. The last tests compare the usage and help text with the printer and keyword
 * tables. Each test builds its own records and directory, so none depends on another having run.
 * Expected numbers such as 180 dpi or 2448 dots come from the printer table and change with it.
 */
#include "print/driver/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/settings_keywords.h"
#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

// Nothing is derived here, so the fields hold what the keyword stored: OFFSETX=-2.5 is still
// millimetres, not dots.
RunSettings afterLine(const char* line) {
  RunSettings s;
  applyKeywordLine(s, line);
  return s;
}

// The line goes into a new record, `holds` judges the result, and `what` is printed only when the
// judgement fails.
struct LineCase {
  const char* line;
  std::function<bool(const RunSettings&)> holds;
  const char* what;
};

TEST(KeywordLine, AppliesEachKeywordWithItsBoundsAndFallbacks) {
  // Defaults and fallbacks are different things: an untouched record has printer 1, but PRINTER=5
  // selects 0. PEN and LINE have no fallback, so a bad value leaves the old entry, as PEN3=0
  // leaves 2. Some values are converted when stored: MAG=50 becomes 0.5, START=12 becomes 12 div 8
  // = 1, and PEN3=16 becomes 15 at index 2.
  const LineCase cases[] = {
      {"PRINTER=2", [](auto& s) { return s.printerNo == 2; }, "plain"},
      {"printer=2", [](auto& s) { return s.printerNo == 2; }, "keywords are case-blind"},
      {"PRINTER=2.9", [](auto& s) { return s.printerNo == 2; }, "truncated"},
      {"PRINTER=5", [](auto& s) { return s.printerNo == 0; }, "out of range selects the screen"},
      {"PRINTER=-1", [](auto& s) { return s.printerNo == 0; }, "below range"},
      {"PRINTER=x", [](auto& s) { return s.printerNo == 0; }, "unreadable reads 0"},
      {"CRT=0", [](auto& s) { return s.crtDotsPerInch == 77; }, "CRT falls back to 77"},
      {"CRT=100", [](auto& s) { return s.crtDotsPerInch == 100; }, "CRT"},
      {"EMS", [](auto& s) { return !s.useEms; }, "bare EMS reads its own name: 0"},
      {"EMS=7", [](auto& s) { return s.useEms; }, "out-of-range EMS switches it on"},
      {"LFEED=1", [](auto& s) { return s.lineFeed; }, "LFEED"},
      {"LFEED=2", [](auto& s) { return s.lineFeed; }, "out-of-range LFEED is on"},
      {"MAG=50", [](auto& s) { return s.magnification == 0.5; }, "MAG"},
      {"MAG=0", [](auto& s) { return s.magnification == 1.0; }, "MAG fallback 100"},
      {"MAXDOT=3000", [](auto& s) { return s.maxDot == 3000; }, "MAXDOT"},
      {"MAXDOT=6000", [](auto& s) { return s.maxDot == 5120; }, "MAXDOT fallback"},
      {"ROTATE=-90", [](auto& s) { return s.rotate == -90; }, "ROTATE"},
      {"ROTATE=400", [](auto& s) { return s.rotate == 0; }, "ROTATE fallback"},
      {"START=80", [](auto& s) { return s.startColumn == 10; }, "START div 8"},
      {"START=12", [](auto& s) { return s.startColumn == 1; }, "START truncates"},
      {"OFFSETX=-2.5", [](auto& s) { return s.offsetX == -2.5; }, "OFFSETX"},
      {"OFFSETY=2000", [](auto& s) { return s.offsetY == 0; }, "OFFSETY fallback"},
      {"COLOR=2", [](auto& s) { return s.colorPlanes == 2; }, "COLOR"},
      {"COLOR=9", [](auto& s) { return s.colorPlanes == 7; }, "COLOR fallback"},
      {"UNIT=0", [](auto& s) { return s.unitsPerMm == 40; }, "UNIT fallback"},
      {"ADJUSTX=1.2", [](auto& s) { return s.adjustX == 1.2; }, "ADJUSTX"},
      {"ADJUSTY=2", [](auto& s) { return s.adjustY == 1.0; }, "ADJUSTY fallback"},
      {"PEN3=16", [](auto& s) { return s.PenWidthTable[2] == 15; }, "PEN stores n - 1"},
      {"PEN3=17", [](auto& s) { return s.PenWidthTable[2] == 2; }, "PEN 17 ignored"},
      {"PEN3=0", [](auto& s) { return s.PenWidthTable[2] == 2; }, "PEN 0 ignored"},
      {"PEN9=2", [](auto& s) { return s.PenWidthTable == RunSettings().PenWidthTable; },
       "PEN9 ignored"},
      {"PEN1 = 3", [](auto& s) { return s.PenWidthTable[0] == 0; }, "no blank is skipped"},
      {"LINE2=$FF00", [](auto& s) { return s.LinePatternTable[1] == 0x0000FF00; }, "LINE"},
      {"LINE2=0", [](auto& s) { return s.LinePatternTable[1] == 0xFFFFFFFF; }, "LINE 0 ignored"},
      {"LINE2=-1", [](auto& s) { return s.LinePatternTable[1] == 0xFFFFFFFF; }, "LINE -1"},
      {"line8=$f0f0", [](auto& s) { return s.LinePatternTable[7] == 0xF0F0; }, "lower-case hex"},
      {"OUTPUT=b/Plot.prn", [](auto& s) { return s.outputName == "b/Plot.prn"; },
       "paths keep their case"},
      {"IMAGE=Out/page.png", [](auto& s) { return s.imageName == "Out/page.png"; },
       "IMAGE keeps case"},
      {"DUMPUNITS=1", [](auto& s) { return s.dumpUnits; }, "DUMPUNITS"},
      {"FULL=1", [](auto& s) { return s.full; }, "FULL"},
      {"full=1", [](auto& s) { return s.full; }, "FULL is case-blind"},
      {"FULL=2", [](auto& s) { return !s.full; }, "FULL falls back to 0"},
      {"NONSENSE=1", [](auto& s) { return s.printerNo == 1 && s.useEms; }, "unknown: no effect"},
  };
  // A failed case does not stop the loop, so one run reports every line that went wrong.
  for (const LineCase& c : cases) {
    EXPECT_TRUE(c.holds(afterLine(c.line))) << c.line << ": " << c.what;
  }
}

TEST(ReadSettings, FileThenOptionsThenPrinterValues) {
  testing::TempDir dir;
  // Both line endings, CR LF and LF, stand in one file, and the last line names no keyword;
  // neither may disturb the values before it.
  dir.write("qorda.cfg", "PRINTER=2\r\nMAG=200\r\nADJUSTX=1.2\nignored line\n");
  testing::RecordingOutput console;
  RunSettings s;
  readSettings(s, {"-MAG=50", "plot.plt", "-OFFSETX=25.4"}, dir.path + "/", console);
  // The "not found" line would land here, so an empty console shows the file was found.
  EXPECT_EQ("", console.text);
  EXPECT_EQ(2, s.printerNo);
  EXPECT_EQ(0.5, s.magnification);  // the option wins over the file
  EXPECT_EQ(1.0, s.adjustX);        // the printer's factor replaces ADJUSTX
  EXPECT_FALSE(s.adjustUsed);
  EXPECT_EQ(180, s.dotsPerInch);
  // No MAXDOT was given, so this is the printer's own width.
  EXPECT_EQ(2448, s.maxDot);
  EXPECT_EQ(96, s.bandHeight);
  EXPECT_DOUBLE_EQ(180.0, s.offsetX);  // millimetres became dots
  // Calculated from the option's 50%, not the file's 200%, which shows that the factors are
  // derived after the options were applied.
  EXPECT_DOUBLE_EQ(180 * 0.5 / 25.4 / 40, s.dotsPerUnit);
  ASSERT_EQ(1u, s.fileSpecs.size());
  EXPECT_EQ("plot.plt", s.fileSpecs[0]);
}

TEST(ReadSettings, FullLanguageTakesOverTheLinePatterns) {
  testing::TempDir dir;
  testing::RecordingOutput console;
  RunSettings s;
  readSettings(s, {"-FULL=1", "-LINE3=$FF00"}, dir.path + "/", console);
  // The interpreter dashes with the user's pattern; the units it stores
  // are drawn solid.
  EXPECT_EQ(0x0000FF00u, s.userLinePatterns[2]);
  EXPECT_EQ(0xFFFFFFFFu, s.userLinePatterns[0]);
  // The record's default patterns are all solid, so equality with a fresh record means that LINE3
  // left no trace in the table used for drawing.
  EXPECT_EQ(RunSettings().LinePatternTable, s.LinePatternTable);

  // Without FULL the same option stays in the drawing table.
  RunSettings specified;
  readSettings(specified, {"-LINE3=$FF00"}, dir.path + "/", console);
  EXPECT_EQ(0x0000FF00u, specified.LinePatternTable[2]);
}

TEST(ReadSettings, FileLinesAreCutAt255AndOptionsAreNot) {
  testing::TempDir dir;
  const std::string name(300, 'n');
  dir.write("qorda.cfg", "IMAGE=" + name + "\r\n");
  testing::RecordingOutput console;
  RunSettings fromFile;
  readSettings(fromFile, {"plot.plt"}, dir.path + "/", console);
  // The limit covers the whole line: "IMAGE=" takes 6 of the 255 characters, which leaves 249 of
  // the name's 300.
  EXPECT_EQ(name.substr(0, 255 - 6), fromFile.imageName);

  // With the file emptied, the option is the only source of the name.
  dir.write("qorda.cfg", "");
  RunSettings fromOption;
  readSettings(fromOption, {"-IMAGE=" + name, "plot.plt"}, dir.path + "/", console);
  EXPECT_EQ(name, fromOption.imageName);
}

// The counterpart of the printer case above: for printer 0, MAXDOT=3000 gives way to 5120, while
// ADJUSTX, which a printer would replace, stays and switches the adjustment on.
TEST(ReadSettings, ScreenTakesItsOwnWidthAndKeepsAdjustment) {
  testing::TempDir dir;
  testing::RecordingOutput console;
  RunSettings s;
  readSettings(s, {"-PRINTER=0", "-MAXDOT=3000", "-ADJUSTX=1.2", "-CRT=100"}, dir.path + "/",
               console);
  EXPECT_EQ(5120, s.maxDot);
  EXPECT_EQ(96, s.bandHeight);
  EXPECT_EQ(100, s.dotsPerInch);
  EXPECT_TRUE(s.adjustUsed);
}

TEST(ReadSettings, NamedFileIsLookedForInTheProgramDirectory) {
  testing::TempDir dir;
  dir.write("my.cfg", "PRINTER=3\n");
  testing::RecordingOutput console;
  RunSettings s;
  // other.cfg does not exist, yet no complaint may follow, because only the last "=name" is
  // opened.
  readSettings(s, {"=other.cfg", "=my.cfg", "x"}, dir.path + "/", console);
  EXPECT_EQ(3, s.printerNo);
  EXPECT_EQ(160, s.dotsPerInch);
  RunSettings t;
  readSettings(t, {"x"}, dir.path + "/", console);
  // Both readings share this console, so the exact match also shows that the first one wrote
  // nothing.
  EXPECT_EQ(dir.path + "/qorda.cfg not found.\n", console.text);
}

TEST(ReadSettings, SlashStartsAFileSpecificationAndEveryPlainArgumentCounts) {
  testing::TempDir dir;
  testing::RecordingOutput console;
  RunSettings s;
  readSettings(s, {"/home/me/plot.plt", "-", "b.plt", "-PRINTER=4"}, dir.path + "/", console);
  EXPECT_EQ(4, s.printerNo);
  // The lone "-" keeps its place among the files, since the order of this list is the order given,
  // with the option taken out.
  EXPECT_EQ((std::vector<std::string>{"/home/me/plot.plt", "-", "b.plt"}), s.fileSpecs);
  EXPECT_EQ(96, s.bandHeight);  // 48 pins: two passes per band
}

TEST(Usage, ListsTheFourPrintersAndKeepsTheWaveDashes) {
  std::vector<std::string> lines = usageLines();
  ASSERT_EQ(14u, lines.size());
  EXPECT_EQ("      -PRINTER=n  0:CRT,1:ESC/P24(15),2:NM24(15),3:PR24(15),4:ESC/P48(15)", lines[3]);
  // The literal is split after \x60 because a hex escape takes in every hex digit that follows:
  // \x608 would be read as one character.
  EXPECT_EQ(
      "      -PENi=n     i=1\x81\x60"
      "8,n=1\x81\x60"
      "16",
      lines[4]);
  EXPECT_EQ("      =fname      qorda.cfg file name", lines[13]);
}

TEST(Help, AddsEveryKeywordTheUsageTextLeavesOut) {
  std::vector<std::string> usage = usageLines();
  std::vector<std::string> help = helpLines();
  // Has to be an ASSERT: std::equal below gets no end for the help lines and would read past them
  // if they were fewer than the usage lines.
  ASSERT_GT(help.size(), usage.size());
  EXPECT_TRUE(std::equal(usage.begin(), usage.end(), help.begin()));
  std::string text;
  for (const std::string& line : help) text += line + "\n";
  // Every keyword of the table, whichever program added it, is named.
  for (const SettingsKeyword<RunSettings>& k : kSettingsKeywords<RunSettings>) {
    EXPECT_NE(std::string::npos, text.find("-" + std::string(k.name))) << k.name;
  }
  // The leading line break ties the match to the start of a line, so the indent and the padding to
  // column 18 are checked along with the range and the meaning.
  EXPECT_NE(std::string::npos, text.find("\n      -CRT=n      n=1\x81\x60"
                                         "1200: dots per inch of the screen preview\n"));
  EXPECT_NE(std::string::npos, text.find("\n      -ROTATE=n   n=-360\x81\x60"
                                         "360: "));
  EXPECT_NE(std::string::npos, text.find("\n      -IMAGE=file also a numbered PNG image"));
  // First and last occurrence are the same, so ROTATE is named exactly once although the keyword
  // table holds a second form of it.
  EXPECT_EQ(text.find("-ROTATE="), text.rfind("-ROTATE="));  // the menu's own form is not
}

TEST(Help, AKeywordLineIsOneThatSomeKeywordApplies) {
  // Only name and index decide: MAG=x has an unreadable value and EMS has none, yet both count.
  for (const char* line :
       {"PRINTER=2", "printer=2", "PEN8=3", "LINE1=$FF", "EMS", "full=1", "DUMPUNITS=1", "MAG=x"})
    EXPECT_TRUE(isKeywordLine(line)) << line;
  // Covers unknown names, an index outside 1 to 8, a missing index, an empty line, a value without
  // a name, and a dash that was not taken off.
  for (const char* line : {"MGA=50", "FOO=1", "PEN9=2", "PEN=2", "LINE0=1", "", "=x", "-H"})
    EXPECT_FALSE(isKeywordLine(line)) << line;
  EXPECT_EQ("qorda: -MGA=50: no such keyword, ignored\n", unknownKeywordLine("-MGA=50"));
}

}  // namespace
}  // namespace qorda

/*
 * Loads, formats, saves and erases the menu's settings sets, one set at a time in SetFiles.
 * loadSet passes each line of a file through applyMenuKeywordLine, and setFileText turns the
 * settings back into lines that saveSet writes through saveMenuFile. Errors in reading or erasing
 * throw HostError, while a failed save returns false and leaves a line for the menu to show.
 */
#include "menu/set_files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/host_error.h"
#include "common/settings_keywords.h"
#include "common/text.h"
#include "menu/number_text.h"
#include "platform/fatal.h"
#include "platform/file_replace.h"
#include "platform/files.h"

namespace qorda {
namespace {

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

std::string setFileName(const std::string& programDir, int n) {
  return programDir + "qorda." + zeroPad(n, 3);
}

std::string baseFileName(const std::string& programDir) { return programDir + "qorda.cfg"; }

bool setExists(const SetFiles& sets, int n) { return fileExists(setFileName(sets.programDir, n)); }

std::string noBaseFileMessage(const std::string& programDir) {
  return baseFileName(programDir) + " not found. make sample or the package installs it.";
}

void applyMenuKeywordLine(MenuSettings& s, std::string_view line) {
  applySettingsLine(s, line);
  // A line is kept whole, or not at all when it holds a line end of its own.
  if (isLineSetsKeep(upperAscii(line)) && line.find_first_of("\r\n") == std::string_view::npos) {
    // Only the keyword test sees upper case; "full=1" is stored, and later written, as it was
    // typed.
    s.keptLines.emplace_back(line);
  }
}

bool loadSet(SetFiles& sets, int n) {
  sets.setChanged = false;
  // Start values come first, so a keyword absent from the file does not keep the previous set's
  // value. They also stand when neither file exists.
  sets.settings = MenuSettings();
  std::string path = setFileName(sets.programDir, n);
  if (!fileExists(path)) {
    path = baseFileName(sets.programDir);
    if (!fileExists(path)) return false;
    sets.setChanged = true;
  }
  std::vector<std::string> lines;
  if (!readTextLines(path, lines)) throw HostError("open " + path, errno);
  for (const std::string& line : lines) {
    // The cut comes before the keyword test, so a line that is kept is also stored cut.
    applyMenuKeywordLine(sets.settings, std::string_view(line).substr(0, kMaxKeywordLine));
  }
  return true;
}

std::string setFileText(const MenuSettings& s) {
  std::string text;
  auto line = [&text](const std::string& l) { text += l + "\r\n"; };
  line("PRINTER=" + std::to_string(s.printerNo));
  line("OFFSETX=" + fixedText(s.offsetX, 2));
  line("OFFSETY=" + fixedText(s.offsetY, 2));
  line("ADJUSTX=" + fixedText(s.adjustX, 3));
  line("ADJUSTY=" + fixedText(s.adjustY, 3));
  // Undoes the division by 100 of the MAG value: 0.5 is written as 50.00.
  line("MAG=" + fixedText(s.magnification * 100, 2));
  line("UNIT=" + fixedText(s.unitsPerMm, 2));
  line("LFEED=" + flag(s.lineFeed));
  // The print program counts whole quarter turns.
  line(std::string("ROTATE=") + (s.rotateFlag ? kRotateOn : "0"));
  line("CRT=" + fixedText(s.crtDotsPerInch, 1));
  // The setting counts steps of 8 dots, so START=12, loaded as one step, is written back as 8.
  line("START=" + std::to_string(s.startColumn * 8));
  line("COLOR=" + std::to_string(s.colorPlanes));
  line("EMS=" + flag(s.useEms));
  for (int i = 0; i < 8; ++i) {
    // The table holds pen numbers less one: PEN3=16 is held as 15 and written as 16 again.
    line("PEN" + std::to_string(i + 1) + "=" +
         std::to_string(s.PenWidthTable[static_cast<size_t>(i)] + 1));
  }
  for (int i = 0; i < 8; ++i) {
    // The "$" marks the digits as hexadecimal for the reader; F0F0h becomes $0000F0F0.
    line("LINE" + std::to_string(i + 1) + "=$" +
         hexText(s.LinePatternTable[static_cast<size_t>(i)], 8));
  }
  // Kept lines follow in the order they were read, so loading and saving a set again gives the
  // same text.
  for (const std::string& kept : s.keptLines) line(kept);
  return text;
}

// `failure` is set only when the write fails; a success leaves its earlier content alone.
bool saveMenuFile(const std::string& path, std::string_view text, std::string& failure) {
  FileReplaceResult r = writeFileWhole(path, text);
  if (r.ok()) return true;
  failure = notSavedLine(path, r.error);
  return false;
}

bool saveSet(SetFiles& sets, int n) {
  return saveMenuFile(setFileName(sets.programDir, n), setFileText(sets.settings),
                      sets.saveFailure);
}

std::string notSavedLine(const std::string& path, int error) {
  return programName() + ": " + path + " not saved (" + std::strerror(error) + ", error " +
         std::to_string(error) + "); the old file is kept.";
}

std::string programDirHint(const std::string& programDir) {
  return "The sets live in " + programDir + "; QORDA_DIR names another folder.";
}

void deleteSet(const SetFiles& sets, int n) {
  std::string path = setFileName(sets.programDir, n);
  // A set without a file is no error; the menu may delete it twice.
  if (!fileExists(path)) return;
  if (int error = removeFile(path)) throw HostError("erase " + path, error);
}

}  // namespace qorda

// The menu's settings sets: 21 numbered settings files of the print
// program ("qorda.000" to "qorda.020") in the menu's own directory, with
// "qorda.cfg" as the base for a set that has no file of its own.
#ifndef QORDA_MENU_SET_FILES_H_
#define QORDA_MENU_SET_FILES_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_defaults.h"

namespace qorda {

constexpr int kSetCount = 21;
// What the form's ROTATE switch writes when it is on: a quarter turn.
constexpr const char kRotateOn[] = "90";

// One set as the menu holds it, with the menu's own start values (not the
// print program's for PRINTER, LFEED and CRT).
struct MenuSettings {
  int16_t printerNo = 0;
  double magnification = 1.0;  // the MAG value / 100
  bool lineFeed = true;
  double offsetX = 0;  // millimetres
  double offsetY = 0;
  double adjustX = 1.0;
  double adjustY = 1.0;
  uint16_t startColumn = 0;  // in steps of 8 dots
  double crtDotsPerInch = 77.0;
  double unitsPerMm = 40.0;
  bool useEms = true;
  bool rotateFlag = false;
  uint16_t colorPlanes = 7;
  std::array<uint8_t, 8> PenWidthTable = kDefaultPenWidthTable;  // pen number - 1
  std::array<uint32_t, 8> LinePatternTable = kDefaultLinePatternTable;
  // Lines of the print program's later keywords (FULL=1, ...), which the
  // form does not show: kept as read, written after the form's lines.
  std::vector<std::string> keptLines;
};

// The one set the menu works on, and where the set files live.
struct SetFiles {
  explicit SetFiles(std::string dir) : programDir(std::move(dir)) {}
  std::string programDir;  // with its final "/"
  MenuSettings settings;
  // The set came from the base file, or the form changed it: whoever
  // loaded it saves it.
  bool setChanged = false;
  // The line of the last save that failed, until the menu has shown it.
  std::string saveFailure;
  // A set could be loaded from neither its file nor the base file: the
  // menu ended on noBaseFileMessage, a failure.
  bool baseFileMissing = false;
};

// programDir + "qorda." + the set number in three digits.
std::string setFileName(const std::string& programDir, int n);
std::string baseFileName(const std::string& programDir);

bool setExists(const SetFiles& sets, int n);

// The line for a set that has neither its own file nor the base file:
// the base file's path as the print program names it, and where it comes
// from.
std::string noBaseFileMessage(const std::string& programDir);

// Start values, then the set's file, or the base file (setChanged set).
// False when neither exists: the caller ends the program with
// noBaseFileMessage.  A read error throws HostError.
bool loadSet(SetFiles& sets, int n);

// Applies one line of a set file with the menu's keyword table: no
// MAXDOT, nothing kept of OUTPUT, and ROTATE as a yes/no value; a line of
// a keyword the form does not show but sets keep is kept whole.
void applyMenuKeywordLine(MenuSettings& settings, std::string_view line);

// The 29 lines of the form, then the kept lines, each ended by CR LF.
std::string setFileText(const MenuSettings& settings);

// Writes the settings as set n, replacing any file of that name whole:
// the new text goes to a file beside it that takes its place once it is
// on the disk.  False when that fails; the old file is then as it was and
// saveFailure holds the line that says so.
bool saveSet(SetFiles& sets, int n);

// Writes `text` as the file `path` the same way; false after a failure,
// with its line in `failure`.
bool saveMenuFile(const std::string& path, std::string_view text, std::string& failure);

// "qordam: <path> not saved (No space left on device, error 28); the old
// file is kept."
std::string notSavedLine(const std::string& path, int error);

// Where the sets live, for a user whose save failed: "The sets live in
// <dir>; QORDA_DIR names another folder."
std::string programDirHint(const std::string& programDir);

// Erases the file of set n if there is one.
void deleteSet(const SetFiles& sets, int n);

}  // namespace qorda

#endif  // QORDA_MENU_SET_FILES_H_

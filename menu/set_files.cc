#include "menu/set_files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/host_error.h"
#include "common/text.h"
#include "menu/number_text.h"
#include "platform/files.h"

namespace qorda {
namespace {

constexpr size_t kMaxLine = 255;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

struct Range {
  double min, max, fallback;
};

double ranged(std::string_view value, Range r) {
  double v = parseReal(value);
  return (v < r.min || v > r.max) ? r.fallback : v;
}

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

std::string setFileName(const std::string& programDir, int n) {
  return programDir + "qorda." + zeroPad(n, 3);
}

std::string baseFileName(const std::string& programDir) { return programDir + "qorda.cfg"; }

bool setExists(const SetFiles& sets, int n) { return fileExists(setFileName(sets.programDir, n)); }

void applyMenuKeywordLine(MenuSettings& s, std::string_view line) {
  std::string upper = upperAscii(line);
  size_t eq = upper.find('=');
  std::string_view value =
      eq == std::string::npos ? std::string_view(upper) : std::string_view(upper).substr(eq + 1);
  if (startsWith(upper, "PEN") && upper.size() > 3) {
    int i = upper[3] - '1';
    int32_t n = parseInt(value);
    if (i >= 0 && i <= 7 && n >= 1 && n <= 16) {
      s.PenWidthTable[static_cast<size_t>(i)] = static_cast<uint8_t>(n - 1);
    }
  }
  if (startsWith(upper, "LINE") && upper.size() > 4) {
    int i = upper[4] - '1';
    int32_t n = parseInt(value);
    if (i >= 0 && i <= 7 && n != 0)
      s.LinePatternTable[static_cast<size_t>(i)] = static_cast<uint32_t>(n);
  }
  if (startsWith(upper, "PRINTER")) {
    s.printerNo = static_cast<int16_t>(std::trunc(ranged(value, {0, 4, 0})));
  }
  if (startsWith(upper, "CRT")) s.crtDotsPerInch = ranged(value, {1, 1200, 77});
  if (startsWith(upper, "EMS")) s.useEms = ranged(value, {0, 1, 1}) > 0;
  if (startsWith(upper, "LFEED")) s.lineFeed = ranged(value, {0, 1, 1}) > 0;
  if (startsWith(upper, "ROTATE")) s.rotateFlag = ranged(value, {0, 1, 0}) > 0;
  if (startsWith(upper, "START")) {
    s.startColumn =
        static_cast<uint16_t>(static_cast<int>(std::trunc(ranged(value, {0, 5120, 0}))) / 8);
  }
  if (startsWith(upper, "MAG")) s.magnification = ranged(value, {1, 1000, 100}) / 100;
  if (startsWith(upper, "OFFSETX")) s.offsetX = ranged(value, {-1000, 1000, 0});
  if (startsWith(upper, "OFFSETY")) s.offsetY = ranged(value, {-1000, 1000, 0});
  if (startsWith(upper, "COLOR")) {
    s.colorPlanes = static_cast<uint16_t>(std::trunc(ranged(value, {0, 7, 7})));
  }
  if (startsWith(upper, "UNIT")) s.unitsPerMm = ranged(value, {1, 1000, 40});
  // OUTPUT: the menu keeps nothing of it.
  if (startsWith(upper, "ADJUSTX")) s.adjustX = ranged(value, {0.5, 1.5, 1.0});
  if (startsWith(upper, "ADJUSTY")) s.adjustY = ranged(value, {0.5, 1.5, 1.0});
}

bool loadSet(SetFiles& sets, int n) {
  sets.setChanged = false;
  sets.settings = MenuSettings();
  std::string path = setFileName(sets.programDir, n);
  if (!fileExists(path)) {
    path = baseFileName(sets.programDir);
    if (!fileExists(path)) return false;
    sets.setChanged = true;
  }
  std::vector<std::string> lines;
  if (!readTextLines(path, lines)) throw HostError("open " + path, errno);
  for (std::string& line : lines) {
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    applyMenuKeywordLine(sets.settings, line);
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
  line("MAG=" + fixedText(s.magnification * 100, 2));
  line("UNIT=" + fixedText(s.unitsPerMm, 2));
  line("LFEED=" + flag(s.lineFeed));
  line("ROTATE=" + flag(s.rotateFlag));
  line("CRT=" + fixedText(s.crtDotsPerInch, 1));
  line("START=" + std::to_string(s.startColumn * 8));
  line("COLOR=" + std::to_string(s.colorPlanes));
  line("EMS=" + flag(s.useEms));
  for (int i = 0; i < 8; ++i) {
    line("PEN" + std::to_string(i + 1) + "=" +
         std::to_string(s.PenWidthTable[static_cast<size_t>(i)] + 1));
  }
  for (int i = 0; i < 8; ++i) {
    line("LINE" + std::to_string(i + 1) + "=$" +
         hexText(s.LinePatternTable[static_cast<size_t>(i)], 8));
  }
  return text;
}

void saveSet(const SetFiles& sets, int n) {
  OutputFile file(setFileName(sets.programDir, n));
  file.send(setFileText(sets.settings));
  file.close();
}

void deleteSet(const SetFiles& sets, int n) {
  std::string path = setFileName(sets.programDir, n);
  if (!fileExists(path)) return;
  if (std::remove(path.c_str()) != 0) throw HostError("erase " + path, errno);
}

}  // namespace qorda

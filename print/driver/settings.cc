#include "print/driver/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "common/text.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "print/output/printer_table.h"

namespace qorda {
namespace {

constexpr size_t kMaxSettingsLine = 255;
constexpr std::string_view kWaveDash = "\x81\x60";

struct Range {
  double min, max, fallback;
};

// A number in its range, or the keyword's fallback.
double ranged(std::string_view value, Range r) {
  double v = parseReal(value);
  return (v < r.min || v > r.max) ? r.fallback : v;
}

int16_t truncated(double v) { return static_cast<int16_t>(std::trunc(v)); }

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

void applyKeywordLine(RunSettings& s, std::string_view line) {
  std::string upper = upperAscii(line);
  size_t eq = line.find('=');
  std::string_view value = eq == std::string_view::npos ? std::string_view(upper)
                                                        : std::string_view(upper).substr(eq + 1);
  // Paths keep their case: OUTPUT and IMAGE take the value as written.
  std::string_view asWritten = eq == std::string_view::npos ? line : line.substr(eq + 1);

  if (startsWith(upper, "PEN") && upper.size() > 3) {
    int i = upper[3] - '1';
    if (i >= 0 && i <= 7) {
      int32_t n = parseInt(value);
      if (n - 1 >= 0 && n - 1 <= 15)
        s.PenWidthTable[static_cast<size_t>(i)] = static_cast<uint8_t>(n - 1);
    }
  }
  if (startsWith(upper, "LINE") && upper.size() > 4) {
    int i = upper[4] - '1';
    if (i >= 0 && i <= 7) {
      int32_t n = parseInt(value);
      if (n != 0) s.LinePatternTable[static_cast<size_t>(i)] = static_cast<uint32_t>(n);
    }
  }
  if (startsWith(upper, "PRINTER")) s.printerNo = truncated(ranged(value, {0, 4, 0}));
  if (startsWith(upper, "CRT")) s.crtDotsPerInch = ranged(value, {1, 1200, 77});
  if (startsWith(upper, "MAXDOT")) {
    s.maxDot = static_cast<uint16_t>(std::trunc(ranged(value, {1, 5120, 5120})));
  }
  if (startsWith(upper, "EMS")) s.useEms = ranged(value, {0, 1, 1}) > 0;
  if (startsWith(upper, "LFEED")) s.lineFeed = ranged(value, {0, 1, 1}) > 0;
  if (startsWith(upper, "ROTATE")) s.rotate = truncated(ranged(value, {-360, 360, 0}));
  if (startsWith(upper, "START"))
    s.startColumn = static_cast<int16_t>(truncated(ranged(value, {0, 5120, 0})) / 8);
  if (startsWith(upper, "MAG")) s.magnification = ranged(value, {1, 1000, 100}) / 100;
  if (startsWith(upper, "OFFSETX")) s.offsetX = ranged(value, {-1000, 1000, 0});
  if (startsWith(upper, "OFFSETY")) s.offsetY = ranged(value, {-1000, 1000, 0});
  if (startsWith(upper, "COLOR")) s.colorPlanes = truncated(ranged(value, {0, 7, 7}));
  if (startsWith(upper, "UNIT")) s.unitsPerMm = ranged(value, {1, 1000, 40});
  if (startsWith(upper, "OUTPUT")) s.outputName = std::string(asWritten.substr(0, 255));
  if (startsWith(upper, "ADJUSTX")) s.adjustX = ranged(value, {0.5, 1.5, 1.0});
  if (startsWith(upper, "ADJUSTY")) s.adjustY = ranged(value, {0.5, 1.5, 1.0});
  if (startsWith(upper, "IMAGE")) s.imageName = std::string(asWritten);
  if (startsWith(upper, "DUMPUNITS")) s.dumpUnits = ranged(value, {0, 1, 0}) > 0;
  if (startsWith(upper, "FULL")) s.full = ranged(value, {0, 1, 0}) > 0;
}

void completeSettings(RunSettings& s) {
  if (s.printerNo == 0) {
    s.dotsPerInch = s.crtDotsPerInch;
    s.maxDot = 5120;
    s.bandHeight = 96;
  } else {
    PrinterDef def = printerDef(s.printerNo);
    s.dotsPerInch = def.dpi;
    if (s.maxDot == 0) s.maxDot = def.maxDot;
    s.adjustX = def.adjustX / 10000.0;
    s.adjustY = def.adjustY / 10000.0;
    // A band holds whole passes; a definition with more pins than a band
    // has rows still gets a band of one pass's worth of at least one row.
    int pins = def.vSize == 0 ? 1 : def.vSize;
    int height = (96 / pins) * pins;
    s.bandHeight = static_cast<int16_t>(height > 0 ? height : 96);
    if (s.outputName.empty() && def.toFile()) s.outputName = def.name;
  }
  s.dotsPerUnit = s.dotsPerInch * s.magnification / 25.4 / s.unitsPerMm;
  s.offsetX = s.offsetX * s.dotsPerInch / 25.4;
  s.offsetY = s.offsetY * s.dotsPerInch / 25.4;
  s.adjustUsed = s.adjustX != 1.0 || s.adjustY != 1.0;
  if (s.full) {
    s.userLinePatterns = s.LinePatternTable;
    s.LinePatternTable.fill(0xFFFFFFFF);
  }
}

void readSettings(RunSettings& s, const std::vector<std::string>& args,
                  const std::string& programDir, Console& console) {
  std::string settingsName = "qorda.cfg";
  for (const std::string& arg : args) {
    if (!arg.empty() && arg[0] == '=') settingsName = arg.substr(1);
  }
  std::string path = programDir + settingsName;
  if (fileExists(path)) {
    std::vector<std::string> lines;
    if (!readTextLines(path, lines)) fatal("read " + path, errno);
    for (std::string& line : lines) {
      if (line.size() > kMaxSettingsLine) line.resize(kMaxSettingsLine);
      applyKeywordLine(s, line);
    }
  } else {
    struct stat st;
    // There but unreadable is a failure, not a missing file.
    if (::stat(path.c_str(), &st) == 0) fatal("read " + path, EACCES);
    console.write(path + " not found.\n");
  }
  for (const std::string& arg : args) {
    if (arg.empty() || arg[0] == '=') continue;
    // Only "-" marks an option: every absolute path begins with "/".
    if (arg[0] == '-') {
      applyKeywordLine(s, std::string_view(arg).substr(1));
    } else {
      s.fileSpecs.push_back(arg);
    }
  }
  completeSettings(s);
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

}  // namespace qorda

/*
 * Feeds arbitrary bytes to the print program's settings reader by two routes, as a settings file
 * and as command-line options, and checks the result of each against the same limits. Each route
 * fills a RunSettings of its own, so nothing from the file can hide a fault of the options. The
 * fault text names the route, then the field and its value.
 */
#include <cmath>
#include <cstdio>

#include "fuzz/input_checks.h"
#include "print/driver/settings.h"
#include "print/interp/plot_transform.h"
#include "print/interp/plotter_state.h"

namespace qorda::fuzz {
namespace {

// What every run of the print program may rely on once the settings are
// read, whatever the file and the options said.
std::string settingsFault(const RunSettings& s) {
  char text[160];
  auto fault = [&text](const char* what, double value) {
    std::snprintf(text, sizeof text, "%s: %g", what, value);
    return std::string(text);
  };
  if (s.printerNo < 0 || s.printerNo > 4) return fault("printerNo", s.printerNo);
  if (s.maxDot < 1 || s.maxDot > 5120) return fault("maxDot", s.maxDot);
  if (s.bandHeight < 1 || s.bandHeight > 96) return fault("bandHeight", s.bandHeight);
  if (!std::isfinite(s.dotsPerUnit) || s.dotsPerUnit <= 0)
    return fault("dotsPerUnit", s.dotsPerUnit);
  // A NaN makes both comparisons false, so the negated form reports it.
  if (!(s.magnification >= 0.01 && s.magnification <= 10))
    return fault("magnification", s.magnification);
  if (!(s.unitsPerMm >= 1 && s.unitsPerMm <= 1000)) return fault("unitsPerMm", s.unitsPerMm);
  if (!(s.crtDotsPerInch >= 1 && s.crtDotsPerInch <= 1200))
    return fault("crtDotsPerInch", s.crtDotsPerInch);
  if (!std::isfinite(s.offsetX)) return fault("offsetX", s.offsetX);
  if (!std::isfinite(s.offsetY)) return fault("offsetY", s.offsetY);
  if (!(s.adjustX >= 0.5 && s.adjustX <= 1.5)) return fault("adjustX", s.adjustX);
  if (!(s.adjustY >= 0.5 && s.adjustY <= 1.5)) return fault("adjustY", s.adjustY);
  if (s.rotate < -360 || s.rotate > 360) return fault("rotate", s.rotate);
  if (s.startColumn < 0 || s.startColumn > 640) return fault("startColumn", s.startColumn);
  if (s.colorPlanes < 0 || s.colorPlanes > 7) return fault("colorPlanes", s.colorPlanes);
  for (uint8_t shape : s.PenWidthTable) {
    if (shape > 15) return fault("PenWidthTable entry", shape);
  }
  for (uint32_t pattern : s.LinePatternTable) {
    if (pattern == 0) return "LinePatternTable entry 0";
  }
  if (s.outputName.size() > 255)
    return fault("outputName length", static_cast<double>(s.outputName.size()));
  PlotterState plotter;
  updateQuadrant(s, plotter);
  // The sign is dropped because a negative quadrant is allowed: -3 passes as 3, while 0 and 5 are
  // faults.
  int q = std::abs(plotter.rotationQuadrant);
  if (q < 1 || q > 4) return fault("rotationQuadrant", plotter.rotationQuadrant);
  return "";
}

}  // namespace

std::string checkSettingsLines(std::string_view data) {
  NullOutput console;

  // As the settings file in the program directory.
  const std::string& dir = scratchDir("settings");
  writeScratchFile(dir + "qorda.cfg", data);
  RunSettings fromFile;
  // The option list is empty, so the file alone decides these settings.
  readSettings(fromFile, {}, dir, console);
  std::string fault = settingsFault(fromFile);
  if (!fault.empty()) return "settings file: " + fault;

  // The same lines as command-line options, which are not cut at 255.
  std::vector<std::string> options;
  size_t start = 0;
  // The bound is <= so that the text after a final newline counts as a line too. "A=1\n" gives
  // "-A=1" and then a bare "-", and empty input gives a single "-". The start may equal the size,
  // which substr accepts.
  while (start <= data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string_view::npos) end = data.size();
    std::string line(data.substr(start, end - start));
    // Lines are split at LF alone, so the CR of a CR LF ending has to be dropped here or it would
    // become part of the option's value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    options.push_back("-" + line);
    start = end + 1;
  }
  RunSettings fromOptions;
  // The directory named here is not created by this check, which keeps the qorda.cfg written above
  // from supplying any of these settings.
  readSettings(fromOptions, options, dir + "none/", console);
  fault = settingsFault(fromOptions);
  if (!fault.empty()) return "options: " + fault;
  return "";
}

}  // namespace qorda::fuzz

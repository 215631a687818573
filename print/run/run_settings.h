// Every setting of one print run: built-in defaults, then the settings
// file, then the command line, then the printer's values and the derived
// scale factors.  Filled once at start-up and read-only afterwards.
#ifndef QORDA_PRINT_RUN_RUN_SETTINGS_H_
#define QORDA_PRINT_RUN_RUN_SETTINGS_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings_defaults.h"

namespace qorda {

struct RunSettings {
  int16_t printerNo = 1;    // 0 = screen preview, 1 to 4 = printer table entry
  uint16_t maxDot = 0;      // dot columns of the print line; 0 = the printer's
  int16_t bandHeight = 96;  // rows per band (derived)
  bool lineFeed = false;    // page-eject string after the last band
  double offsetX = 0;       // millimetres as read, dots once derived
  double offsetY = 0;
  double adjustX = 1.0;        // factor on rows
  double adjustY = 1.0;        // factor on columns
  bool adjustUsed = false;     // derived: a factor differs from 1.0
  double dotsPerInch = 0;      // derived
  double magnification = 1.0;  // the MAG value / 100
  double dotsPerUnit = 0;      // derived: dots per plotter unit
  double crtDotsPerInch = 77.4;
  double unitsPerMm = 40;
  int16_t rotate = 0;       // degrees
  int16_t startColumn = 0;  // the START value div 8
  int16_t colorPlanes = 7;
  bool useEms = true;
  std::string outputName;  // base of the numbered output files; empty = printer
  std::array<uint8_t, 8> PenWidthTable = kDefaultPenWidthTable;  // pen shape index per pen
  std::array<uint32_t, 8> LinePatternTable = kDefaultLinePatternTable;
  // The plain arguments, in order.  On this host the shell expands
  // wildcards, so several plain arguments are each a file specification.
  std::vector<std::string> fileSpecs;

  // Keywords of this host, not in the usage text.
  std::string imageName;   // IMAGE: base of the numbered page images
  bool dumpUnits = false;  // DUMPUNITS: stored units to standard error

  // FULL: 1 reads the plot files as the full HP-GL/2 language, 0 (the
  // default) with the command set of the original system.
  bool full = false;
  // The sheet (PAPER, as upper-cased; empty: none), the blank border
  // (MARGIN millimetres; negative: 5 with a sheet, 0 without), the drawing
  // fitted to the sheet (FIT) or printed over several sheets (TILE).
  std::string paperName;
  double marginMm = -1;
  bool fit = false;
  bool tile = false;

  // With FULL=1 the interpreter draws the line types itself, dashing with
  // these (the LINEi patterns as the user gave them), and every unit it
  // stores is solid: LinePatternTable is then all solid.
  std::array<uint32_t, 8> userLinePatterns{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                           0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};

}  // namespace qorda

#endif  // QORDA_PRINT_RUN_RUN_SETTINGS_H_

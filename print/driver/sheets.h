// Sheets of paper: the sheet sizes PAPER names, the sheets a page is cut
// into (along the feed, and with TILE across as well, overlapping by the
// margin, with corner marks), the fit of a drawing to the sheet (FIT), and
// the moves of the stored drawing that put each sheet's part of the page at
// the sheet's printable corner.
#ifndef QORDA_PRINT_DRIVER_SHEETS_H_
#define QORDA_PRINT_DRIVER_SHEETS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "print/raster/band_buffer.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"
#include "print/store/area_store.h"
#include "print/store/unit_store.h"

namespace qorda {

// A sheet in millimetres: across the print line and along the paper feed.
struct SheetSize {
  double acrossMm = 0;
  double alongMm = 0;
};

// The PAPER value (upper-cased): A0 to A5, B4, B5, LETTER, LEGAL, TABLOID
// or WxH in millimetres, portrait; a final L turns it to landscape.  False
// when it names no sheet.
bool parsePaper(std::string_view text, SheetSize& size);

// The sheet in dots for the settings in force (all derived).
struct SheetLayout {
  bool active = false;  // PAPER is set
  int columns = 0;      // the whole sheet
  int rows = 0;
  int margin = 0;  // dots blank on every side
  int printColumns = 0;
  int printRows = 0;
  bool tiled = false;  // TILE: sheets across as well as along
  int overlap = 0;     // TILE: the margin's width, shared by neighbouring sheets
  int markLength = 0;  // TILE: corner marks in the margin; 0 without
};

// The margin in millimetres: MARGIN, or 5 with a sheet and 0 without.
double marginMm(const RunSettings& settings);

// The layout, or the one-line error (with its line end) that stops the
// program: a PAPER that names no sheet, a sheet wider than the print line,
// a margin that leaves no room.
std::string sheetLayout(const RunSettings& settings, SheetLayout& layout);

// One sheet of a page: its place in the grid (from 0) and the page's dot at
// its printable corner.
struct SheetPlace {
  int row = 0, column = 0;
  int32_t originRow = 0, originColumn = 0;
};

// The sheets of a page whose drawing reaches rows 0..lastRow and columns
// 0..lastColumn: one column of sheets end to end without TILE, a grid of
// overlapping sheets with it; always at least one.  In print order, across
// then along.
std::vector<SheetPlace> sheetsOfPage(const SheetLayout& layout, int32_t lastRow, int32_t lastColumn,
                                     int& sheetRows, int& sheetColumns);

// "plot.hp: sheet 2 of 6, row 1 column 2" with its line end.
std::string sheetLine(const std::string& fileName, const SheetPlace& place, size_t sheet,
                      size_t sheets);

// The rows and columns the stored units reach (lines by their ends, arcs by
// their centre and radius), without the pens.  False when nothing is
// stored.
struct DotBox {
  double rowLow = 0, rowHigh = 0, columnLow = 0, columnHigh = 0;
  // Rows added that do not grow with the magnification (a turn about the
  // print line's far edge).
  double fixedRows = 0;
};
bool storedExtent(UnitStore& store, double adjustX, double adjustY, DotBox& box);

// Moves every stored unit by (rows, columns) and files each again under the
// first band it reaches; the band lists hold every unit afterwards, also
// those a rendering pass had taken out.  Lines cut at the dot words' limit
// lose only what lies beyond it.
void moveUnits(UnitStore& store, int32_t rows, int32_t columns, int16_t bandHeight, double adjustX);

// Clears the band's dots outside the sheet's printable area (rows of the
// band from bands.FirstRow), then sets the corner marks that reach the band.
void cutBandToSheet(BandBuffer& band, const BandState& bands, const SheetLayout& layout);

// What FIT chose: the keyword lines that print the same page typed by
// hand, and the line that says them.
struct FitChoice {
  bool fitted = false;
  std::vector<std::string> lines;  // "MAG=43.21", "OFFSETX=...", ...
  std::string text;                // "MAG=43.21 OFFSETX=... ROTATE=90"
};

// The fit of a drawing measured at settings `measured` (MAG as given,
// offsets 0, ROTATE as given): its box in dots as placed there, for a page
// whose row 0 is the box's rowLow when `placedAtEdge` (the full language)
// and the dots' own origin otherwise; `turnedBox` is the box a quarter turn
// gives, taken when ROTATE is 0 and it makes the drawing larger.  `layout` is the
// sheet, or none: the print line's width.
FitChoice fitDrawing(const RunSettings& measured, const SheetLayout& layout, const DotBox& box,
                     const DotBox& turnedBox, int penReach, bool placedAtEdge);

// "plot.hp: fitted to A4 at MAG=..." with its line end.
std::string fitLine(const std::string& fileName, const RunSettings& settings, const FitChoice& fit);

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_SHEETS_H_

/*
 * Turns a paper name and margin into a layout in dots, splits a page into sheets, shifts the
 * stored drawing for them and trims each raster band to the printable area. sheetLayout fills the
 * SheetLayout that sheetsOfPage, cutBandToSheet and fitDrawing read, so it comes first and its
 * error string must be empty. The origins from sheetsOfPage are page dots, and moveUnits rewrites
 * the units in the UnitStore and rebuilds its band lists, so successive moves add up. Fitting is a
 * separate path: boxes such as those storedExtent measures go into fitDrawing, which answers with
 * keyword lines, and fitLine reports them.
 */
#include "print/driver/sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/text.h"
#include "print/interp/plot_transform.h"
#include "print/store/plot_unit.h"

namespace qorda {
namespace {

struct NamedSheet {
  std::string_view name;
  SheetSize size;  // portrait
};
// Names are matched exactly and in upper case, so the caller has to fold the text first.
constexpr NamedSheet kSheets[] = {
    {"A0", {841, 1189}},       {"A1", {594, 841}},          {"A2", {420, 594}},
    {"A3", {297, 420}},        {"A4", {210, 297}},          {"A5", {148, 210}},
    {"B4", {250, 353}},        {"B5", {176, 250}},          {"LETTER", {215.9, 279.4}},
    {"LEGAL", {215.9, 355.6}}, {"TABLOID", {279.4, 431.8}},
};

constexpr double kDefaultMarginMm = 5;
// Upper limit for a corner mark's length; a narrower margin shortens the mark further.
constexpr double kMarkMm = 3;
// Rows are 16-bit dot words: the longest sheet a page can be cut to.
constexpr int kLongestSheetRows = 32767;

// A positive number of digits with at most one point; false otherwise.
bool strictNumber(std::string_view text, double& v) {
  // With the length capped and only digits and a point let through, no sign, exponent or blank
  // ever reaches parseReal.
  if (text.empty() || text.size() > 12) return false;
  bool point = false;
  for (char c : text) {
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  v = parseReal(text);
  // Zero is refused here, which is why 0X100 names no sheet.
  return v > 0;
}

// Tries the table, then splits at the first X. A second X lands in the right-hand part and fails
// there as a non-digit, and 250X fails on its empty half. The size may be half written when the
// result is false.
bool portraitSheet(std::string_view text, SheetSize& size) {
  for (const NamedSheet& s : kSheets) {
    if (s.name == text) {
      size = s.size;
      return true;
    }
  }
  const size_t x = text.find('X');
  if (x == std::string_view::npos) return false;
  return strictNumber(text.substr(0, x), size.acrossMm) &&
         strictNumber(text.substr(x + 1), size.alongMm);
}

// Rounds to the nearest dot: 210 mm at 180 dots an inch is 1488.19, so 1488. The result must fit
// an int, which is why sheetLayout checks sheet sizes as doubles before calling this.
int dotsOf(double mm, double dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

// Millimetres as this program writes them: 420, 345.4.
std::string mmText(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", mm);
  std::string s = text;
  // The length test keeps the position passed to compare from running below zero.
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Two decimals, as the fit line writes its values.
std::string twoDecimals(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The first sheet covers `printable` dots and each further one adds `step`, rounded up. A reach of
// 191 with 100 printable and a step of 90 gives 1 + (91 + 89) / 90 = 3. The step must be at least
// 1.
int sheetCount(int32_t reach, int printable, int step) {
  if (reach <= printable) return 1;
  return 1 + static_cast<int>((reach - printable + step - 1) / step);
}

// Takes a double so that a sum can be tested before it is narrowed to a 16-bit word.
bool fitsWord(double v) { return v >= -32768.0 && v <= 32767.0; }

// Unit n is the angle unit of the arc whose head is unit n + 1.
bool arcHeadFollows(UnitStore& store, int32_t n) {
  // The count is tested first, so the last unit never causes a read beyond the store.
  return n < store.unitCount && (readUnit(store, n + 1).attr & kArcFlag) != 0;
}

// Takes page rows and drops dots outside this band or its width, so callers may draw a whole mark
// in every band. The leftmost dot is the high bit: column 10 is bit 0x20 of group 1.
void setDot(BandBuffer& band, const BandState& bands, int row, int column) {
  const int r = row - bands.FirstRow;
  if (r < 0 || r > bands.LastRow - bands.FirstRow || r >= static_cast<int>(kBandRows)) return;
  if (column < 0 || column >= static_cast<int>(kBandGroups * 8)) return;
  band.at(static_cast<size_t>(column / 8), static_cast<size_t>(r)) |=
      static_cast<uint8_t>(0x80 >> (column % 8));
}

}  // namespace

bool parsePaper(std::string_view text, SheetSize& size) {
  // The whole text is tried before a final L is stripped; otherwise LEGAL would lose its last
  // letter. LEGALL fails here and becomes LEGAL turned to landscape.
  if (portraitSheet(text, size)) return true;
  if (text.size() > 1 && text.back() == 'L' &&
      portraitSheet(text.substr(0, text.size() - 1), size)) {
    std::swap(size.acrossMm, size.alongMm);
    return true;
  }
  return false;
}

double marginMm(const RunSettings& settings) {
  // A negative value stands for a margin not given, so an explicit 0 is kept even with a sheet.
  if (settings.marginMm >= 0) return settings.marginMm;
  return settings.paperName.empty() ? 0 : kDefaultMarginMm;
}

std::string sheetLayout(const RunSettings& settings, SheetLayout& layout) {
  // Clears what an earlier call left. After an error the layout is only partly filled.
  layout = SheetLayout{};
  const double dpi = settings.dotsPerInch;
  layout.margin = dotsOf(marginMm(settings), dpi);
  if (settings.paperName.empty()) {
    // Without a sheet only the print line's width counts.
    layout.columns = settings.maxDot;
    layout.printColumns = std::max(1, layout.columns - 2 * layout.margin);
    // With unlimited rows sheetCount always answers one sheet along the feed.
    layout.rows = layout.printRows = std::numeric_limits<int>::max();
    return "";
  }
  SheetSize size;
  if (!parsePaper(settings.paperName, size)) {
    return "qorda: PAPER=" + settings.paperName +
           ": no such sheet (A0 to A5, B4, B5, LETTER, LEGAL, TABLOID, or WxH in mm; L for "
           "landscape)\n";
  }
  layout.active = true;
  // The sizes are held to the page's limits before they become dots, so
  // a sheet kilometres long is named as too long, not wrapped round.
  if (std::round(size.acrossMm * dpi / 25.4) > settings.maxDot) {
    return "qorda: sheet " + settings.paperName + " is " + mmText(size.acrossMm) +
           " mm wide, wider than the print line of " + mmText(settings.maxDot * 25.4 / dpi) +
           " mm (" + std::to_string(settings.maxDot) + " dots)\n";
  }
  // Rounded as dotsOf rounds, so the check and the later conversion agree. At 180 dots an inch
  // 4623 mm is 32761 dots and passes, while 5000 mm is 35433 and does not.
  if (std::round(size.alongMm * dpi / 25.4) > kLongestSheetRows) {
    return "qorda: sheet " + settings.paperName + " is " + mmText(size.alongMm) +
           " mm long, longer than the longest page of " + mmText(kLongestSheetRows * 25.4 / dpi) +
           " mm (" + std::to_string(kLongestSheetRows) + " dots)\n";
  }
  layout.columns = dotsOf(size.acrossMm, dpi);
  layout.rows = dotsOf(size.alongMm, dpi);
  // A4 at 180 dots an inch with the 5 mm margin: 1488 - 2 * 35 = 1418 columns.
  layout.printColumns = layout.columns - 2 * layout.margin;
  layout.printRows = layout.rows - 2 * layout.margin;
  if (layout.printColumns < 1 || layout.printRows < 1) {
    return "qorda: MARGIN=" + mmText(marginMm(settings)) + " leaves no room on sheet " +
           settings.paperName + "\n";
  }
  if (settings.tile) {
    layout.tiled = true;
    // Holding the overlap to half the smaller printable side keeps the step between sheets at 1 or
    // more.
    layout.overlap = std::min(layout.margin, std::min(layout.printColumns, layout.printRows) / 2);
    // Never longer than the margin, so the marks stay on the sheet and outside the printable area.
    layout.markLength = std::min(layout.margin, dotsOf(kMarkMm, dpi));
  }
  return "";
}

std::vector<SheetPlace> sheetsOfPage(const SheetLayout& layout, int32_t lastRow, int32_t lastColumn,
                                     int& sheetRows, int& sheetColumns) {
  // Turns a last index into a count; an empty page with lastRow -1 still counts as one row and
  // gets one sheet.
  const int32_t rowReach = std::max<int32_t>(lastRow + 1, 1);
  const int32_t columnReach = std::max<int32_t>(lastColumn + 1, 1);
  int rowStep = layout.printRows;
  int columnStep = layout.printColumns;
  if (layout.tiled) {
    rowStep = std::max(1, layout.printRows - layout.overlap);
    columnStep = std::max(1, layout.printColumns - layout.overlap);
    sheetColumns = sheetCount(columnReach, layout.printColumns, columnStep);
  } else {
    // Without tiling, columns beyond the printable width get no sheet of their own.
    sheetColumns = 1;
  }
  sheetRows = sheetCount(rowReach, layout.printRows, rowStep);
  std::vector<SheetPlace> places;
  for (int r = 0; r < sheetRows; ++r) {
    for (int c = 0; c < sheetColumns; ++c) {
      // With steps of 40 along and 90 across, the sheet at row 1, column 2 starts at page dot (40,
      // 180).
      places.push_back({r, c, int32_t{r} * rowStep, int32_t{c} * columnStep});
    }
  }
  return places;
}

std::string sheetLine(const std::string& fileName, const SheetPlace& place, size_t sheet,
                      size_t sheets) {
  return fileName + ": sheet " + std::to_string(sheet + 1) + " of " + std::to_string(sheets) +
         ", row " + std::to_string(place.row + 1) + " column " + std::to_string(place.column + 1) +
         "\n";
}

bool storedExtent(UnitStore& store, double adjustX, double adjustY, DotBox& box) {
  bool any = false;
  auto add = [&](double rowLow, double rowHigh, double columnLow, double columnHigh) {
    // The first unit replaces the whole box, so the caller's old values do not widen it; with
    // nothing stored the box is left untouched.
    if (!any) {
      box = {rowLow, rowHigh, columnLow, columnHigh};
      any = true;
      return;
    }
    box.rowLow = std::min(box.rowLow, rowLow);
    box.rowHigh = std::max(box.rowHigh, rowHigh);
    box.columnLow = std::min(box.columnLow, columnLow);
    box.columnHigh = std::max(box.columnHigh, columnHigh);
  };
  for (int32_t n = 1; n <= store.unitCount; ++n) {
    if (arcHeadFollows(store, n)) {
      // Steps on to the head, which holds the centre in row1 and col1 and the radius in row2. The
      // angle unit holds no position and is not measured.
      const PlotUnit head = readUnit(store, ++n);
      // An adjustment below 1 does not shrink the reach. Centre row 500 with radius 30 spans 470
      // to 530 at 1.0 and 455 to 545 at 1.5.
      const double rows = head.row2 * std::max(adjustX, 1.0);
      const double columns = head.row2 * std::max(adjustY, 1.0);
      add(head.row1 - rows, head.row1 + rows, head.col1 - columns, head.col1 + columns);
      continue;
    }
    const PlotUnit u = readUnit(store, n);
    add(std::min(u.row1, u.row2), std::max(u.row1, u.row2), std::min(u.col1, u.col2),
        std::max(u.col1, u.col2));
  }
  return any;
}

void moveUnits(UnitStore& store, int32_t rows, int32_t columns, int16_t bandHeight,
               double adjustX) {
  // The lists are rebuilt from nothing, since a moved unit may start in another band and old links
  // would mix with new ones.
  store.bandHeads.fill(-1);
  const double dr = rows;
  const double dc = columns;
  // Writes whatever store.currentUnit holds, so the unit must be loaded there first. Each unit
  // goes to the front of its list, leaving the newest first.
  auto link = [&](int32_t n, int16_t band) {
    store.currentUnit.next = store.bandHeads[static_cast<size_t>(band)];
    writeUnit(store, n);
    store.bandHeads[static_cast<size_t>(band)] = n;
  };
  for (int32_t n = 1; n <= store.unitCount; ++n) {
    if (arcHeadFollows(store, n)) {
      PlotUnit head = readUnit(store, n + 1);
      const double row = head.row1 + dr;
      const double column = head.col1 + dc;
      // An arc whose centre leaves the dot words is left out (and as it
      // was): it lies a whole word's width from every sheet.
      if (fitsWord(row) && fitsWord(column)) {
        head.row1 = static_cast<int16_t>(row);
        head.col1 = static_cast<int16_t>(column);
        const int32_t r = head.row2;
        // The arc is filed by its topmost possible row, taking the larger of the plain and the
        // adjusted radius. Centre row 300 with radius 30 reaches row 270, which is band 2 at 96
        // rows a band.
        const double reachAbove = std::max<double>(r, std::round(r * adjustX));
        const int16_t band =
            bandOfRow(static_cast<int32_t>(std::max(row - reachAbove, -32768.0)), bandHeight);
        // Loads the angle unit as the current one, unchanged because it holds no position. It is
        // linked before the head so that the head, pushed in front, is met first when the list is
        // walked.
        readUnit(store, n);
        link(n, band);
        store.currentUnit = head;
        link(n + 1, band);
      }
      // Skips the head even when the arc was left out; otherwise it would be handled as a line.
      ++n;
      continue;
    }
    PlotUnit u = readUnit(store, n);
    double r1 = u.row1 + dr, c1 = u.col1 + dc;
    double r2 = u.row2 + dr, c2 = u.col2 + dc;
    // Clipping runs only when an end no longer fits, so lines within range move by exact amounts
    // and can be moved back unchanged.
    if (!(fitsWord(r1) && fitsWord(c1) && fitsWord(r2) && fitsWord(c2)) &&
        !clipToRectangle(r1, c1, r2, c2, -32768, -32768, 32767, 32767)) {
      // Wholly beyond the words: it reaches none of the sheets that follow
      // (they lie further down), so it stays out for good.
      r1 = r2 = c1 = c2 = -32768;
    }
    // Keeps the narrowing in range should a clipped end fall a fraction past the limit.
    u.row1 = static_cast<int16_t>(std::clamp(r1, -32768.0, 32767.0));
    u.col1 = static_cast<int16_t>(std::clamp(c1, -32768.0, 32767.0));
    u.row2 = static_cast<int16_t>(std::clamp(r2, -32768.0, 32767.0));
    u.col2 = static_cast<int16_t>(std::clamp(c2, -32768.0, 32767.0));
    store.currentUnit = u;
    link(n, bandOfRow(std::min(u.row1, u.row2), bandHeight));
  }
}

void cutBandToSheet(BandBuffer& band, const BandState& bands, const SheetLayout& layout) {
  const int rowLow = layout.margin;
  const int rowHigh = layout.margin + layout.printRows - 1;
  const int columnLow = layout.margin;
  const int columnHigh = layout.margin + layout.printColumns - 1;
  // Rows of the buffer past the band's own count are left as they were.
  const int rowsInBand =
      std::clamp(bands.LastRow - bands.FirstRow + 1, 0, static_cast<int>(kBandRows));
  // The rows of the band the sheet holds; every other row is cleared.
  const int keepFrom = std::clamp(rowLow - bands.FirstRow, 0, rowsInBand);
  // One past the last kept row, and never below keepFrom: a band wholly outside the sheet gets an
  // empty range and is cleared entirely.
  const int keepTo = std::clamp(rowHigh - bands.FirstRow + 1, keepFrom, rowsInBand);
  for (size_t g = 0; g < kBandGroups; ++g) {
    // The group's dots inside the sheet's columns, the same on every row.
    uint8_t keep = 0;
    const int first = static_cast<int>(g) * 8;
    if (first + 7 >= columnLow && first <= columnHigh) {
      const int from = std::max(columnLow - first, 0);
      const int to = std::min(columnHigh - first, 7);
      // The first shift drops dots left of the sheet, the second those right of it. With columnLow
      // 35, group 4 starts at 32 and keeps 0x1F; with columnHigh 1452, group 181 starts at 1448
      // and keeps 0xF8.
      keep = static_cast<uint8_t>((0xFFu >> from) & (0xFFu << (7 - to)));
    }
    // A group's rows lie together: whole groups are cleared or kept at once.
    uint8_t* rows = &band.at(g, 0);
    if (keep == 0) {
      std::memset(rows, 0, static_cast<size_t>(rowsInBand));
      continue;
    }
    std::memset(rows, 0, static_cast<size_t>(keepFrom));
    std::memset(rows + keepTo, 0, static_cast<size_t>(rowsInBand - keepTo));
    if (keep != 0xFF)
      for (int i = keepFrom; i < keepTo; ++i) rows[i] &= keep;
  }
  // The marks come after the clearing, which would otherwise wipe them out of the margin. They
  // start one dot outside the printable area and run outwards from its corners; a length of 0
  // draws none.
  const int t = layout.markLength;
  for (int k = 1; k <= t; ++k) {
    for (int column : {columnLow, columnHigh}) {
      setDot(band, bands, rowLow - k, column);
      setDot(band, bands, rowHigh + k, column);
    }
    for (int row : {rowLow, rowHigh}) {
      setDot(band, bands, row, columnLow - k);
      setDot(band, bands, row, columnHigh + k);
    }
  }
}

FitChoice fitDrawing(const RunSettings& measured, const SheetLayout& layout, const DotBox& box,
                     const DotBox& turnedBox, int penReach, bool placedAtEdge) {
  FitChoice out;
  // Room for the pens on both sides, and a dot for the rounding of the
  // values the line states.
  const double width = layout.printColumns - 2.0 * penReach - 2;
  // Without a sheet the paper has no end, so only the width limits the scale.
  const double length = layout.active ? layout.printRows - 2.0 * penReach - 2
                                      : std::numeric_limits<double>::infinity();
  auto scaleOf = [&](const DotBox& b) {
    const double w = b.columnHigh - b.columnLow;
    const double h = b.rowHigh - b.rowLow;
    // A side of no extent sets no limit. A box without extent both ways leaves the scale infinite,
    // which magOf turns into 0.
    double f = std::numeric_limits<double>::infinity();
    if (w > 0) f = std::min(f, width / w);
    if (h > 0) f = std::min(f, length / h);
    return f;
  };
  const double magnification = measured.magnification * 100;
  // The magnification in hundredths, held to the keyword's range.
  auto magOf = [&](double scale) {
    if (!std::isfinite(scale) || !(scale > 0)) return 0.0;
    // Rounded down, so the two decimals printed never exceed the computed scale: 43.219 becomes
    // 43.21.
    return std::clamp(std::floor(magnification * scale * 100) / 100, 1.0, 1000.0);
  };
  double mag = magOf(scaleOf(box));
  bool turned = false;
  // A ROTATE of its own is kept; without one (0) the turn that makes the
  // drawing larger is taken.
  if (measured.rotate == 0 && magOf(scaleOf(turnedBox)) > mag) {
    mag = magOf(scaleOf(turnedBox));
    turned = true;
  }
  // No usable scale: fitted stays false and fitLine reports that nothing was drawn.
  if (mag == 0) return out;
  const DotBox& b = turned ? turnedBox : box;
  const std::string magText = twoDecimals(mag);
  // The ratio the typed value gives, read as the keyword reads it.
  const double g = parseReal(magText) / magnification;
  const double w = (b.columnHigh - b.columnLow) * g;
  const double h = (b.rowHigh - b.rowLow) * g;
  // With a sheet, positions count from its printable corner; without one, the margin has to be
  // added here.
  const double origin = layout.active ? 0 : layout.margin;
  double rowTarget = origin + penReach + 1;
  // Centred along the feed only on a sheet, because the length is infinite otherwise.
  if (layout.active) rowTarget += (length - h) / 2;
  const double columnTarget = origin + penReach + 1 + (width - w) / 2;
  // Takes away where the box's low edge would land at the new scale. fixedRows is not multiplied
  // by g because it does not grow with the magnification; a drawing already placed at the edge
  // needs no correction.
  const double rowDots = rowTarget - (placedAtEdge ? 0 : b.fixedRows + b.rowLow * g);
  const double columnDots = columnTarget - (placedAtEdge ? 0 : b.columnLow * g);
  const double dpi = measured.dotsPerInch;
  // Dots back to millimetres, held to 1000 either way. OFFSETX carries the rows and OFFSETY the
  // columns.
  const std::string x = twoDecimals(std::clamp(rowDots * 25.4 / dpi, -1000.0, 1000.0));
  const std::string y = twoDecimals(std::clamp(columnDots * 25.4 / dpi, -1000.0, 1000.0));
  // A turn is taken only when ROTATE was 0, so 90 never overrides a given value.
  const std::string rotate = std::to_string(turned ? 90 : measured.rotate);
  out.fitted = true;
  out.lines = {"MAG=" + magText, "OFFSETX=" + x, "OFFSETY=" + y, "ROTATE=" + rotate};
  out.text = out.lines[0] + " " + out.lines[1] + " " + out.lines[2] + " " + out.lines[3];
  return out;
}

std::string fitLine(const std::string& fileName, const RunSettings& settings,
                    const FitChoice& fit) {
  if (!fit.fitted) return fileName + ": nothing drawn to fit\n";
  const std::string where = settings.paperName.empty() ? "the print line" : settings.paperName;
  return fileName + ": fitted to " + where + " at " + fit.text + "\n";
}

}  // namespace qorda

#include "print/driver/sheets.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "print/driver/settings.h"
#include "print/raster/band_buffer.h"
#include "print/run/band_state.h"
#include "print/store/unit_store.h"

namespace qorda {
namespace {

// "210x297" for the sheet the text names, "none" for no sheet.
std::string sheet(const std::string& text) {
  SheetSize size;
  if (!parsePaper(text, size)) return "none";
  auto mm = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  };
  return mm(size.acrossMm) + "x" + mm(size.alongMm);
}

TEST(SheetPlan, PaperNamesASheet) {
  EXPECT_EQ("210x297", sheet("A4"));
  EXPECT_EQ("297x210", sheet("A4L"));
  EXPECT_EQ("841x1189", sheet("A0"));
  EXPECT_EQ("148x210", sheet("A5"));
  EXPECT_EQ("250x353", sheet("B4"));
  EXPECT_EQ("250x176", sheet("B5L"));
  EXPECT_EQ("215.9x279.4", sheet("LETTER"));
  EXPECT_EQ("355.6x215.9", sheet("LEGALL"));
  EXPECT_EQ("279.4x431.8", sheet("TABLOID"));
  EXPECT_EQ("250x400", sheet("250X400"));
  EXPECT_EQ("400.5x250", sheet("250X400.5L"));
  EXPECT_EQ("none", sheet("A6"));
  EXPECT_EQ("none", sheet(""));
  EXPECT_EQ("none", sheet("L"));
  EXPECT_EQ("none", sheet("250X"));
  EXPECT_EQ("none", sheet("0X100"));
  EXPECT_EQ("none", sheet("-5X100"));
  EXPECT_EQ("none", sheet("1.2.3X100"));
}

RunSettings printerSettings(std::initializer_list<const char*> lines) {
  RunSettings s;
  for (const char* line : lines) applyKeywordLine(s, line);
  completeSettings(s);
  return s;
}

TEST(SheetPlan, TheLayoutInDotsAndItsErrors) {
  SheetLayout layout;
  // Printer 1: 180 dots an inch, a print line of 2448 dots.
  EXPECT_EQ("", sheetLayout(printerSettings({"PAPER=a4"}), layout));
  EXPECT_TRUE(layout.active);
  EXPECT_EQ(1488, layout.columns);
  EXPECT_EQ(2105, layout.rows);
  EXPECT_EQ(35, layout.margin);
  EXPECT_EQ(1418, layout.printColumns);
  EXPECT_FALSE(layout.tiled);

  EXPECT_EQ("", sheetLayout(printerSettings({"PAPER=A4", "MARGIN=0", "TILE=1"}), layout));
  EXPECT_EQ(0, layout.margin);
  EXPECT_EQ(0, layout.overlap);
  EXPECT_EQ(0, layout.markLength);
  EXPECT_TRUE(layout.tiled);

  // Without a sheet, FIT's width is the print line's, with no margin.
  EXPECT_EQ("", sheetLayout(printerSettings({}), layout));
  EXPECT_FALSE(layout.active);
  EXPECT_EQ(2448, layout.printColumns);

  EXPECT_EQ("qorda: MARGIN=30 leaves no room on sheet 50X60\n",
            sheetLayout(printerSettings({"PAPER=50x60", "MARGIN=30"}), layout));
  EXPECT_EQ(
      "qorda: sheet 400X300 is 400 mm wide, wider than the print line of 345.4 mm (2448 "
      "dots)\n",
      sheetLayout(printerSettings({"PAPER=400x300"}), layout));
  // Sizes far beyond the limits are named as such, not wrapped round in
  // dots into a margin that "leaves no room".
  EXPECT_EQ(
      "qorda: sheet 99999999999X100 is 99999999999 mm wide, wider than the print line of 345.4 "
      "mm (2448 dots)\n",
      sheetLayout(printerSettings({"PAPER=99999999999x100"}), layout));
  for (const char* paper : {"PAPER=200x5000", "PAPER=200x99999999999"}) {
    const std::string error = sheetLayout(printerSettings({paper}), layout);
    EXPECT_EQ(0u, error.find("qorda: sheet 200X")) << error;
    EXPECT_NE(std::string::npos,
              error.find(" mm long, longer than the longest page of 4623.8 mm (32767 dots)\n"))
        << error;
  }
  // The longest page fits.
  EXPECT_EQ("", sheetLayout(printerSettings({"PAPER=200x4623"}), layout));
}

TEST(SheetPlan, SheetsOfAPage) {
  SheetLayout layout;
  layout.printColumns = 100;
  layout.printRows = 50;
  int along = 0, across = 0;
  // End to end along the feed: 120 rows are three sheets.
  std::vector<SheetPlace> places = sheetsOfPage(layout, 119, 500, along, across);
  ASSERT_EQ(3u, places.size());
  EXPECT_EQ(1, across);
  EXPECT_EQ(100, places[2].originRow);
  EXPECT_EQ(1u, sheetsOfPage(layout, 49, 99, along, across).size());
  EXPECT_EQ(1u, sheetsOfPage(layout, -1, -1, along, across).size()) << "an empty page";

  // Tiles share 10 dots: steps of 90 across and 40 along.
  layout.tiled = true;
  layout.overlap = 10;
  places = sheetsOfPage(layout, 89, 190, along, across);
  EXPECT_EQ(2, along);
  EXPECT_EQ(3, across);
  ASSERT_EQ(6u, places.size());
  EXPECT_EQ(1, places[4].row);
  EXPECT_EQ(1, places[4].column);
  EXPECT_EQ(40, places[4].originRow);
  EXPECT_EQ(90, places[4].originColumn);
  EXPECT_EQ(180, places[5].originColumn);
  EXPECT_EQ("p.hp: sheet 5 of 6, row 2 column 2\n", sheetLine("p.hp", places[4], 4, 6));
}

// A band cut to a sheet keeps exactly the dots inside the printable area,
// dot by dot, wherever the band and the sheet's edges fall in the groups.
TEST(SheetPlan, ABandCutToASheetKeepsTheDotsInsideIt) {
  std::mt19937 random(7);
  auto band = std::make_unique<BandBuffer>();
  auto before = std::make_unique<BandBuffer>();
  for (int trial = 0; trial < 60; ++trial) {
    SheetLayout layout;
    layout.margin = static_cast<int>(random() % 40);
    layout.printColumns = static_cast<int>(random() % 300);
    layout.printRows = static_cast<int>(random() % 120) + 1;
    BandState bands;
    enterBand(bands, static_cast<int>(random() % 8), static_cast<int>(random() % kBandRows) + 1);
    for (uint8_t& b : band->bytes) b = static_cast<uint8_t>(random());
    *before = *band;
    cutBandToSheet(*band, bands, layout);
    const int rows = bands.LastRow - bands.FirstRow + 1;
    for (int r = 0; r < static_cast<int>(kBandRows); ++r) {
      const int row = bands.FirstRow + r;
      for (int column = 0; column < static_cast<int>(kBandGroups * 8); column += 1) {
        const size_t g = static_cast<size_t>(column / 8), i = static_cast<size_t>(r);
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (column % 8));
        const bool inside = row >= layout.margin && row < layout.margin + layout.printRows &&
                            column >= layout.margin && column < layout.margin + layout.printColumns;
        // Rows past the band's own are left as they were.
        const bool want =
            r >= rows ? (before->at(g, i) & bit) != 0 : inside && (before->at(g, i) & bit) != 0;
        ASSERT_EQ(want, (band->at(g, i) & bit) != 0)
            << "trial " << trial << " row " << row << " column " << column;
      }
    }
  }
}

TEST(SheetPlan, UnitsMovedThereAndBackAreAsTheyWere) {
  UnitStore store;
  setUpMainStore(store, 100);
  resetBandHeads(store);
  auto line = [&](int16_t r1, int16_t c1, int16_t r2, int16_t c2, int16_t band) {
    store.currentUnit = PlotUnit{8, r1, r2, c1, c2, -1};
    appendUnit(store, band);
  };
  line(10, 20, 300, 40, 0);
  // An arc: the angle unit, then its head (centre row 500, radius 30).
  store.currentUnit = PlotUnit{0, 1, 2, 3, 4, -1};
  appendUnit(store, 4);
  store.currentUnit = PlotUnit{kArcFlag, 500, 30, 60, 0, -1};
  appendUnit(store, 4);
  line(-5, 7, 900, 7, 0);

  DotBox box;
  ASSERT_TRUE(storedExtent(store, 1.0, 1.0, box));
  EXPECT_EQ(-5, box.rowLow);
  EXPECT_EQ(900, box.rowHigh);
  EXPECT_EQ(7, box.columnLow);
  EXPECT_EQ(90, box.columnHigh);

  moveUnits(store, -200, 50, 96, 1.0);
  EXPECT_EQ(100, readUnit(store, 1).row2);
  EXPECT_EQ(300, readUnit(store, 3).row1);
  EXPECT_EQ(110, readUnit(store, 3).col1);
  // Filed again by the first band each reaches: the arc from row 270, its
  // head before its angle unit; both lines in band 0, newest first.
  EXPECT_EQ(3, store.bandHeads[2]);
  EXPECT_EQ(2, readUnit(store, 3).next);
  EXPECT_EQ(4, store.bandHeads[0]);
  EXPECT_EQ(1, readUnit(store, 4).next);
  moveUnits(store, 200, -50, 96, 1.0);
  EXPECT_EQ((PlotUnit{8, 10, 300, 20, 40, -1}), readUnit(store, 1));
  EXPECT_EQ((PlotUnit{kArcFlag, 500, 30, 60, 0, 2}), readUnit(store, 3));
  EXPECT_EQ(3, store.bandHeads[4]);
}

}  // namespace
}  // namespace qorda

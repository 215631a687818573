// Sheets (PAPER, MARGIN, FIT, TILE) end to end: the fit prints the bytes of
// the settings it states typed by hand, a sheet wider than the print line
// stops the program, tiles hold every dot of the untiled page with their
// overlaps and corner marks, and a long page is cut into sheets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/png_read.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::PngPicture;
using testing::readPng;
using testing::RunOptions;
using testing::runProgram;
using testing::TempDir;

testing::RunResult qorda(const TempDir& dir, std::vector<std::string> args) {
  RunOptions options = testing::qordaInDirectory(dir.path);
  args.push_back("-PRINTER=1");
  return runProgram(QORDA_BIN, args, options);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// A frame of w x h plotter units (rows from x, columns from y) with its
// diagonals and a circle, at (x0, y0).
std::string framePlot(int x0, int y0, int w, int h) {
  auto p = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  return "IN;SP1;PU" + p(x0, y0) + ";PD" + p(x0 + w, y0) + "," + p(x0 + w, y0 + h) + "," +
         p(x0, y0 + h) + "," + p(x0, y0) + "," + p(x0 + w, y0 + h) + ";PU" + p(x0 + w, y0) + ";PD" +
         p(x0, y0 + h) + ";PU;PA" + p(x0 + w / 2, y0 + h / 2) + ";CI" +
         std::to_string(std::min(w, h) / 4) + ";SP0;\n";
}

// The settings of the line "name: fitted to ... at MAG=... ROTATE=...".
std::vector<std::string> fittedOptions(const std::string& out, std::string& rotate) {
  std::vector<std::string> options;
  const size_t at = out.find(" at MAG=");
  if (at == std::string::npos) return options;
  const size_t end = out.find('\n', at);
  std::string rest = out.substr(at + 4, end - at - 4);
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t space = rest.find(' ', pos);
    if (space == std::string::npos) space = rest.size();
    options.push_back("-" + rest.substr(pos, space - pos));
    pos = space + 1;
  }
  rotate = options.back().substr(8);
  return options;
}

// The black dots' box of an image: rows and columns.
struct Box {
  int rowLow = 1 << 30, rowHigh = -1, columnLow = 1 << 30, columnHigh = -1;
};
Box blackBox(const PngPicture& p) {
  Box b;
  for (uint32_t y = 0; y < p.height; ++y) {
    for (uint32_t x = 0; x < p.width; ++x) {
      if (!p.black(x, y)) continue;
      b.rowLow = std::min(b.rowLow, static_cast<int>(y));
      b.rowHigh = std::max(b.rowHigh, static_cast<int>(y));
      b.columnLow = std::min(b.columnLow, static_cast<int>(x));
      b.columnHigh = std::max(b.columnHigh, static_cast<int>(x));
    }
  }
  return b;
}

// Printer 1 prints 180 dots an inch; a margin of 5 mm is 35 dots.
constexpr int kMargin = 35;

TEST(Sheets, FitPrintsTheBytesOfItsOwnSettingsTypedByHand) {
  struct Case {
    const char* what;
    std::string plot;
    const char* paper;
    const char* full;
    const char* rotate;  // the turn the fit takes
    bool enlarged;       // MAG above 100
  };
  // 1 mm is 40 plotter units; x runs along the paper feed.
  const Case cases[] = {
      {"small, long along the feed, on A4", framePlot(400, 400, 2400, 1200), "A4", "0", "0", true},
      {"small, wide, on A4: turned", framePlot(400, 400, 1200, 2400), "A4", "0", "90", true},
      {"large, long along the feed, on A5", framePlot(0, 0, 16000, 9000), "A5", "0", "0", false},
      {"large, long, on A5 landscape: turned", framePlot(0, 0, 16000, 9000), "A5L", "0", "90",
       false},
      {"full language, small, on A4", framePlot(400, 400, 2400, 1200), "A4", "1", "0", true},
      {"full language, large and wide, on A5", framePlot(0, 0, 6000, 12000), "A5", "1", "90",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("plot.hp", c.plot);
    testing::RunResult fit =
        qorda(dir, {"plot.hp", std::string("-PAPER=") + c.paper, "-FIT=1",
                    std::string("-FULL=") + c.full, "-OUTPUT=fit.prn", "-IMAGE=fit.png"});
    ASSERT_EQ(0, fit.status) << fit.err;
    std::string rotate;
    std::vector<std::string> options = fittedOptions(fit.out, rotate);
    ASSERT_EQ(4u, options.size()) << fit.out;
    EXPECT_NE(std::string::npos,
              fit.out.find(std::string("plot.hp: fitted to ") + c.paper + " at MAG="));
    EXPECT_EQ(c.rotate, rotate);
    const double mag = std::atof(options[0].c_str() + 5);
    EXPECT_EQ(c.enlarged, mag > 100) << mag;
    EXPECT_FALSE(exists(dir.file("fit001.prn"))) << "a fitted drawing takes one sheet";

    std::vector<std::string> byHand = {"plot.hp", std::string("-PAPER=") + c.paper,
                                       std::string("-FULL=") + c.full, "-OUTPUT=hand.prn"};
    byHand.insert(byHand.end(), options.begin(), options.end());
    testing::RunResult hand = qorda(dir, byHand);
    ASSERT_EQ(0, hand.status) << hand.err;
    EXPECT_EQ(dir.read("fit000.prn"), dir.read("hand000.prn"));

    // The drawing fills the sheet inside its margins one way and is
    // centred both ways, to the dots its measure had, times the scale.
    PngPicture image = readPng(dir.file("fit000.png"));
    ASSERT_TRUE(image.ok) << image.error;
    const Box b = blackBox(image);
    const int across = c.paper[1] == '4' ? 1488 : c.paper[2] == 'L' ? 1488 : 1049;
    const int along = c.paper[1] == '4' ? 2105 : c.paper[2] == 'L' ? 1049 : 1488;
    EXPECT_GE(b.rowLow, kMargin);
    EXPECT_GE(b.columnLow, kMargin);
    EXPECT_LT(b.rowHigh, along - kMargin);
    EXPECT_LT(b.columnHigh, across - kMargin);
    const int rowRoom = b.rowLow - kMargin + (along - kMargin - 1 - b.rowHigh);
    const int columnRoom = b.columnLow - kMargin + (across - kMargin - 1 - b.columnHigh);
    EXPECT_LE(std::min(rowRoom, columnRoom), 14) << "fills one way";
    EXPECT_LE(std::abs((b.rowLow - kMargin) - (along - kMargin - 1 - b.rowHigh)), 8);
    EXPECT_LE(std::abs((b.columnLow - kMargin) - (across - kMargin - 1 - b.columnHigh)), 8);
  }
}

TEST(Sheets, FitWithoutASheetFillsThePrintLine) {
  TempDir dir;
  dir.write("plot.hp", framePlot(0, 0, 8000, 4000));
  testing::RunResult r = qorda(dir, {"plot.hp", "-FIT=1", "-IMAGE=p.png", "-OUTPUT=p.prn"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("plot.hp: fitted to the print line at MAG=")) << r.out;
  PngPicture image = readPng(dir.file("p000.png"));
  ASSERT_TRUE(image.ok) << image.error;
  const Box b = blackBox(image);
  EXPECT_LE(b.columnLow, 8);
  EXPECT_GE(b.columnHigh, 2448 - 8);
}

TEST(Sheets, ASheetWiderThanThePrintLineStopsTheProgram) {
  TempDir dir;
  dir.write("plot.hp", framePlot(0, 0, 1000, 1000));
  testing::RunResult r = qorda(dir, {"plot.hp", "-PAPER=A3L", "-OUTPUT=p.prn"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("qorda: sheet A3L is 420 mm wide, wider than the print line of 345.4 mm (2448 dots)\n",
            r.err);
  EXPECT_FALSE(exists(dir.file("p000.prn")));
  // A3 portrait fits the same print line.
  EXPECT_EQ(0, qorda(dir, {"plot.hp", "-PAPER=a3", "-OUTPUT=p.prn"}).status);

  testing::RunResult bad = qorda(dir, {"plot.hp", "-PAPER=A7"});
  EXPECT_EQ(1, bad.status);
  EXPECT_EQ(
      "qorda: PAPER=A7: no such sheet (A0 to A5, B4, B5, LETTER, LEGAL, TABLOID, or WxH in mm; L "
      "for landscape)\n",
      bad.err);
}

// Sheets of 60 x 40 mm: 425 x 283 dots, printable 355 x 213 inside the
// margin of 35, neighbours sharing 35 dots: steps of 320 across and 178
// along.
TEST(Sheets, TilesHoldEveryDotOfTheUntiledPage) {
  for (const char* full : {"0", "1"}) {
    SCOPED_TRACE(std::string("FULL=") + full);
    TempDir dir;
    // 45 mm along (1.5 printable lengths) and 125 mm across (2.5 widths),
    // with a shaded area across the sheets' edges (the full language's).
    dir.write("plot.hp", framePlot(0, 0, 1800, 5000) + "SP1;PA300,300;FT10,30;RA1500,4700;\n");
    const std::string fullOption = std::string("-FULL=") + full;
    ASSERT_EQ(0, qorda(dir, {"plot.hp", fullOption, "-IMAGE=whole.png", "-OUTPUT=w.prn"}).status);
    testing::RunResult r = qorda(dir, {"plot.hp", fullOption, "-PAPER=60x40", "-TILE=1",
                                       "-IMAGE=tile.png", "-OUTPUT=t.prn"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("plot.hp: sheet 1 of 6, row 1 column 1\n"));
    EXPECT_NE(std::string::npos, r.out.find("plot.hp: sheet 3 of 6, row 1 column 3\n"));
    EXPECT_NE(std::string::npos, r.out.find("plot.hp: sheet 6 of 6, row 2 column 3\n"));
    EXPECT_TRUE(exists(dir.file("t005.prn")));
    EXPECT_FALSE(exists(dir.file("t006.prn")));

    PngPicture whole = readPng(dir.file("whole000.png"));
    ASSERT_TRUE(whole.ok) << whole.error;
    std::vector<PngPicture> sheets;
    for (int i = 0; i < 6; ++i) {
      sheets.push_back(readPng(dir.file("tile00" + std::to_string(i) + ".png")));
      ASSERT_TRUE(sheets.back().ok) << sheets.back().error;
    }
    auto sheetDot = [&](int s, int row, int column) {
      const PngPicture& p = sheets[static_cast<size_t>(s)];
      return row >= 0 && column >= 0 && static_cast<uint32_t>(row) < p.height &&
             static_cast<uint32_t>(column) < p.width &&
             p.black(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    };
    auto inPrint = [](int row, int column) {
      return row >= kMargin && row < kMargin + 213 && column >= kMargin && column < kMargin + 355;
    };
    // Every dot of the untiled page on each sheet that covers it.
    int dots = 0, inOverlap = 0;
    for (uint32_t y = 0; y < whole.height; ++y) {
      for (uint32_t x = 0; x < whole.width; ++x) {
        if (!whole.black(x, y)) continue;
        ++dots;
        int covering = 0;
        for (int s = 0; s < 6; ++s) {
          const int row = static_cast<int>(y) - (s / 3) * 178 + kMargin;
          const int column = static_cast<int>(x) - (s % 3) * 320 + kMargin;
          if (!inPrint(row, column)) continue;
          ++covering;
          ASSERT_TRUE(sheetDot(s, row, column)) << "dot " << y << "," << x << " sheet " << s;
        }
        ASSERT_GE(covering, 1) << "dot " << y << "," << x << " on no sheet";
        if (covering > 1) ++inOverlap;
      }
    }
    EXPECT_GT(dots, 1000);
    EXPECT_GT(inOverlap, 0) << "neighbours share the overlap";
    // Inside the printable area a sheet holds only the page's dots; outside
    // it only the corner marks.
    for (int s = 0; s < 6; ++s) {
      const PngPicture& p = sheets[static_cast<size_t>(s)];
      for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
          if (!p.black(x, y)) continue;
          const int row = static_cast<int>(y), column = static_cast<int>(x);
          if (inPrint(row, column)) {
            const uint32_t wy = static_cast<uint32_t>(row - kMargin + (s / 3) * 178);
            const uint32_t wx = static_cast<uint32_t>(column - kMargin + (s % 3) * 320);
            ASSERT_TRUE(wy < whole.height && wx < whole.width && whole.black(wx, wy))
                << "sheet " << s << " dot " << y << "," << x;
          } else {
            const bool onMarkLine = row == kMargin || row == kMargin + 212 || column == kMargin ||
                                    column == kMargin + 354;
            ASSERT_TRUE(onMarkLine) << "sheet " << s << " dot " << y << "," << x;
          }
        }
      }
      // The four corners' marks: 21 dots (3 mm) into the margin each way.
      for (int k = 1; k <= 21; ++k) {
        EXPECT_TRUE(sheetDot(s, kMargin - k, kMargin)) << s;
        EXPECT_TRUE(sheetDot(s, kMargin, kMargin - k)) << s;
        EXPECT_TRUE(sheetDot(s, kMargin + 212 + k, kMargin + 354)) << s;
        EXPECT_TRUE(sheetDot(s, kMargin + 212, kMargin + 354 + k)) << s;
      }
    }
  }
}

TEST(Sheets, ADrawingThatFitsOneSheetTakesOne) {
  TempDir dir;
  dir.write("plot.hp", framePlot(0, 0, 1000, 1000));
  testing::RunResult r = qorda(dir, {"plot.hp", "-PAPER=A4", "-TILE=1", "-OUTPUT=t.prn"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("sheet 1 of"));
  EXPECT_TRUE(exists(dir.file("t000.prn")));
  EXPECT_FALSE(exists(dir.file("t001.prn")));
}

TEST(Sheets, ALongPageIsCutIntoSheets) {
  // 100 mm along the feed on sheets of 30 mm printable length: 4 sheets.
  const std::string plot = framePlot(0, 0, 4000, 800);
  {
    SCOPED_TRACE("numbered output files");
    TempDir dir;
    dir.write("plot.hp", plot);
    testing::RunResult r = qorda(dir, {"plot.hp", "-PAPER=60x40", "-OUTPUT=s.prn"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("plot.hp: sheet 4 of 4, row 4 column 1\n"));
    for (int i = 0; i < 4; ++i) {
      const std::string bytes = dir.read("s00" + std::to_string(i) + ".prn");
      SCOPED_TRACE(i);
      EXPECT_EQ(0u, bytes.find("\x1b\x33\x18")) << "each file has the start string";
      const std::string end = i < 3 ? "\r\x0c\r\x1b\x32" : "\r\n\r\x1b\x32";
      ASSERT_GE(bytes.size(), end.size());
      EXPECT_EQ(end, bytes.substr(bytes.size() - end.size()))
          << "the eject between sheets, not after the last";
    }
    EXPECT_FALSE(exists(dir.file("s004.prn")));
  }
  {
    SCOPED_TRACE("the printer: a page eject between sheets");
    TempDir dir;
    dir.write("plot.hp", plot);
    testing::RunResult r = qorda(dir, {"plot.hp", "-PAPER=60x40"});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string bytes = dir.read("printer");
    // Eject, end string and the next sheet's start string.
    const std::string between = "\r\x0c\r\x1b\x32\x1b\x33\x18";
    size_t sheets = 1;
    for (size_t at = bytes.find(between); at != std::string::npos; at = bytes.find(between, at + 1))
      ++sheets;
    EXPECT_EQ(4u, sheets);
    EXPECT_EQ(std::string::npos, bytes.find("\r\x0c\r\x1b\x32", bytes.size() - 8));
  }
}

TEST(Sheets, WithoutTheKeywordsNothingChanges) {
  TempDir dir;
  dir.write("plot.hp", framePlot(0, 0, 4000, 800));
  ASSERT_EQ(0, qorda(dir, {"plot.hp", "-OUTPUT=a.prn"}).status);
  ASSERT_EQ(0, qorda(dir, {"plot.hp", "-OUTPUT=b.prn", "-FIT=0", "-TILE=0", "-MARGIN=7"}).status);
  EXPECT_EQ(dir.read("a000.prn"), dir.read("b000.prn"));
}

}  // namespace
}  // namespace qorda

// Labels of the full language through the print program (FULL=1): sizes in
// printer dots, and pairs of plot files that must print the same bytes
// because the language places their labels alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/png_read.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RunOptions;
using testing::runProgram;
using testing::TempDir;

// Printer 1 (180 dots per inch, 40 plotter units per millimetre): the
// printer bytes of a plot file with FULL=1, or "" when the run fails.
std::string printed(const std::string& hpgl) {
  TempDir dir;
  dir.write("plot.plt", hpgl);
  RunOptions options = testing::qordaInDirectory(dir.path);
  testing::RunResult r =
      runProgram(QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "plot.plt"}, options);
  EXPECT_EQ(0, r.status) << r.out << r.err;
  return dir.read("out000.prn");
}

// The ink of the first page image: its width and height in dots.
struct Ink {
  int width = 0;
  int height = 0;
};

Ink inkOf(const std::string& hpgl) {
  TempDir dir;
  dir.write("plot.plt", hpgl);
  RunOptions options = testing::qordaInDirectory(dir.path);
  testing::RunResult r = runProgram(
      QORDA_BIN, {"-FULL=1", "-PRINTER=1", "-OUTPUT=out.prn", "-IMAGE=page.png", "plot.plt"},
      options);
  EXPECT_EQ(0, r.status) << r.out << r.err;
  testing::PngPicture picture = testing::readPng(dir.file("page000.png"));
  EXPECT_TRUE(picture.ok) << picture.error;
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      if (!picture.black(x, y)) continue;
      left = std::min(left, static_cast<int>(x));
      right = std::max(right, static_cast<int>(x));
      top = std::min(top, static_cast<int>(y));
      bottom = std::max(bottom, static_cast<int>(y));
    }
  }
  if (right < 0) return {};
  return {right - left + 1, bottom - top + 1};
}

TEST(FullLabels, CharacterSizeInDots) {
  // "H" spans the character's width and its capitals' height: 1 cm each
  // way is 70.9 dots at 180 dots per inch, plus the 0.35 mm pen (2.5 dots).
  Ink ink = inkOf("IN;SP1;SI1,1;LBH\x03");
  EXPECT_NEAR(73, ink.width, 2);
  EXPECT_NEAR(73, ink.height, 2);
  // Without SI or SR: 0.75 % and 1.5 % of P2 - P1, from (0, 0) to (11040,
  // 7721): 2.07 by 2.9 mm, 14.7 by 20.5 dots.
  ink = inkOf("IN;SP1;LBH\x03");
  EXPECT_NEAR(17, std::min(ink.width, ink.height), 2);
  EXPECT_NEAR(23, std::max(ink.width, ink.height), 2);
  // Twice as high.
  ink = inkOf("IN;SP1;SI1,2;LBH\x03");
  EXPECT_NEAR(73, std::min(ink.width, ink.height), 2);
  EXPECT_NEAR(144, std::max(ink.width, ink.height), 2);
}

// Each anchor (a short line at the origin) fixes the page, so the labels
// of both files are compared at their places.
const std::string kAnchor = "IN;SP1;PU0,0;PD40,0;PU;SI0.3,0.5;";

TEST(FullLabels, FilesThatPlaceTheirLabelsAlikePrintTheSameBytes) {
  // SI0.3,0.5 at 40 units per millimetre: characters 120 by 200 units, a
  // cell of 180 and a line of 400.
  const std::pair<std::string, std::string> cases[] = {
      // LO 5 centres "AB" (300 units wide, 200 high) on the pen.
      {"PA1000,1000;LO5;LBAB\x03", "PA850,900;LBAB\x03"},
      // A carriage return and line feed start the next line, 400 lower.
      {"PA1000,1000;LBAB\r\nC\x03", "PA1000,1000;LBAB\x03PA1000,600;LBC\x03"},
      // The pen ends after the last cell.
      {"PA1000,1000;LBAB\x03PD1000,2000;", "PA1000,1000;LBAB\x03PA1360,1000;PD1000,2000;"},
      // CP moves by cells and lines.
      {"PA1000,1000;CP2,-1;LBA\x03", "PA1360,600;LBA\x03"},
      // DT's terminator ends the label.
      {"PA1000,1000;DT*;LBAB*", "PA1000,1000;LBAB\x03"},
      // A buffered label prints at the pen of PB.
      {"BLAB\x03PA1000,1000;PB;", "PA1000,1000;LBAB\x03"},
      // Symbol mode: the symbol centred on the vertex; the pen stays there.
      {"SMA;PA1000,1000;SM;PD1000,2000;", "PA940,900;LBA\x03PA1000,1000;PD1000,2000;"},
      // The katakana set and Shift-JIS half-width katakana.
      {"PA1000,1000;CS8;LB12\x03", "PA1000,1000;LB\xB1\xB2\x03"},
      // SR: per cent of P2 - P1, here (0, 0) and (11040, 7721).
      {"PA1000,1000;SR0.75,1.5;LBAB\x03", "PA1000,1000;SI0.207,0.2895375;LBAB\x03"},
  };
  const std::string anchorAlone = printed(kAnchor);
  for (const auto& [hpgl, same] : cases) {
    std::string a = printed(kAnchor + hpgl);
    std::string b = printed(kAnchor + same);
    EXPECT_NE(anchorAlone, a) << hpgl;  // the label is drawn
    EXPECT_TRUE(a == b) << hpgl;
  }
  // And a label that the language moves does print differently.
  EXPECT_NE(printed(kAnchor + "PA1000,1000;LO5;LBAB\x03"),
            printed(kAnchor + "PA1000,1000;LBAB\x03"));
}

}  // namespace
}  // namespace qorda

#include "print/interp/labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/hpgl_fixture.h"

namespace qorda {
namespace {

using testing::HpglFixture;
using testing::LineDots;

std::string label(const std::string& text) { return "LB" + text + "\x03"; }

TEST(Labels, GlyphAIsDrawnAboveThePenLine) {
  HpglFixture f;
  f.run("IN;" + label("AB"));
  std::vector<LineDots> lines = f.lines();
  ASSERT_LE(3u, lines.size());
  // Grid row 12 lies 2 units above the pen line, row 2 lies 12 above it.
  EXPECT_EQ((LineDots{0, 2, 5, 12}), lines[0]);
  EXPECT_EQ((LineDots{5, 12, 6, 2}), lines[1]);
  EXPECT_EQ((LineDots{1, 4, 6, 4}), lines[2]);
  EXPECT_EQ(9, lines[3].row1);  // the B starts 9 units on
  EXPECT_EQ(18, f.state.penX);
  EXPECT_EQ(0, f.state.penY);
}

TEST(Labels, SizeAndDirectionShapeTheGlyph) {
  HpglFixture f;
  f.run("SI;" + label("A"));
  // 11.97 units per grid column and 8.505 per grid row.
  EXPECT_EQ((LineDots{0, 17, 59, 102}), f.lines().at(0));
  EXPECT_NEAR(107.73, f.state.penX, 1e-9);

  HpglFixture g;
  g.run("DI0,1;" + label("A"));
  // A quarter turn counter-clockwise: up is -x, writing runs along +y.
  EXPECT_EQ((LineDots{-2, 0, -12, 5}), g.lines().at(0));
  EXPECT_NEAR(0, g.state.penX, 1e-9);
  EXPECT_NEAR(9, g.state.penY, 1e-9);
}

TEST(Labels, TextRunsToTheTerminatorAndKeeps255Bytes) {
  struct Case {
    std::string hpgl;
    int32_t units;
    double penX;
  };
  const Case cases[] = {
      {label("") + "PD5,5;", 1, 5},
      {label(" "), 0, 9},
      // Control bytes and codes from E0h up have no glyph but advance.
      {label("\x01\x0D\xE0\xFF"), 0, 36},
      // ";" is a glyph like any other; the terminator ends the text and the
      // next command is read.
      {label("A;") + "PD100,0;", 3 + 3 + 1, 100},
      // A label without terminator runs to the end of the file.
      {"LBAA", 6, 18},
      // 300 bytes: the first 255 are drawn.
      {label(std::string(300, 'A')) + "PD2295,9;", 255 * 3 + 1, 2295},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_EQ(c.units, f.store.unitCount) << c.hpgl.substr(0, 20);
    EXPECT_DOUBLE_EQ(c.penX, f.state.penX) << c.hpgl.substr(0, 20);
  }
}

std::vector<LineDots> glyphLines(const std::string& text) {
  HpglFixture f;
  f.run(label(text));
  return f.lines();
}

TEST(Labels, CodesFindTheirRecords) {
  // 7Fh to 9Fh fall on the glyphs of 5Eh to 7Eh.
  EXPECT_EQ(glyphLines("^"), glyphLines("\x7F"));
  EXPECT_EQ(glyphLines("_"), glyphLines("\x80"));
  EXPECT_EQ(glyphLines("~"), glyphLines("\x9F"));
  EXPECT_FALSE(glyphLines("\x80").empty());
  // B1h, half-width katakana a: 02 E2 E3 C6 24 B5 B8 9C.
  EXPECT_EQ((std::vector<LineDots>{{0, 12, 6, 12},
                                   {6, 12, 6, 11},
                                   {6, 11, 4, 8},
                                   {2, 10, 3, 9},
                                   {3, 9, 3, 6},
                                   {3, 6, 1, 2}}),
            glyphLines("\xB1"));
}

TEST(Labels, SizeCommands) {
  struct Case {
    const char* hpgl;
    double width, height;
  };
  const Case cases[] = {
      {"", 1, 1},
      {"SI;", 11.97, 8.505},
      {"SI0.19,0.27;", 11.97, 8.505},
      {"SI1;", 63, 31.5},
      {"SI0.5,1;", 31.5, 31.5},
      // The last number serves for missing parameters.
      {"SR;", 1.2, 0.75},
      {"SR0,0;", 1.2, 0.75},
      {"SR1,2;", 0.6, 0.25},
      {"SR1;", 0.6, 0.375},
      // -1 would divide by zero: the sizes stay.
      {"SR-1,0;", 1, 1},
      {"SI;SR0,-1;", 11.97, 8.505},
      {"SI1;IN;", 1, 1},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_NEAR(c.width, f.state.charWidth, 1e-12) << c.hpgl;
    EXPECT_NEAR(c.height, f.state.charHeight, 1e-12) << c.hpgl;
  }
}

TEST(Labels, DirectionIsAUnitVectorCountedToTwoDecimals) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* hpgl;
    double dirCos, dirSin;
  };
  const Case cases[] = {
      {"DI;", 1, 0},
      {"DI0,1;", 0, 1},
      {"DI1;", h, h},
      {"DI3,-3;", h, -h},
      {"DI0,0;", 0, -1},
      {"DI-2,0;", -1, 0},
      {"DI0.004,1;", 0, 1},
      {"DI0,1;DI;", 1, 0},
      // A hundredfold beyond the 32-bit range leaves the direction.
      {"DI0,1;DI99999999999,1;", 0, 1},
      {"DI0,1;DI1,-99999999999;", 0, 1},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_NEAR(c.dirCos, f.state.dirCos, 1e-12) << c.hpgl;
    EXPECT_NEAR(c.dirSin, f.state.dirSin, 1e-12) << c.hpgl;
  }
}

}  // namespace
}  // namespace qorda

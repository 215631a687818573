#include "print/interp/labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/expanded_memory.h"
#include "print/interp/plot_transform.h"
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

// A label's strokes are filed in one batch, written where the store's
// records lie; drawing its bytes one glyph at a time through emitDotLine
// must file the same units, lists, register and rows, also when the store
// fills in the middle of the label or keeps its units by moves.
TEST(Labels, BatchedStrokesAreThoseOfGlyphByGlyph) {
  std::mt19937 rng(1871);
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  // 1 page of expanded memory holds 1170 units.
  constexpr int32_t kCapacity = 16384 / 14;
  for (int round = 0; round < 300; ++round) {
    std::string prefix = "SP" + std::to_string(pick(0, 9)) + ";LT" + std::to_string(pick(0, 6)) +
                         "," + std::to_string(pick(0, 40)) + ";";
    if (pick(0, 3) > 0) {
      prefix += "SI" + std::to_string(pick(-300, 3000) / 100.0) + "," +
                std::to_string(pick(-300, 3000) / 100.0) + ";";
    }
    if (pick(0, 1))
      prefix += "DI" + std::to_string(pick(-9, 9)) + "," + std::to_string(pick(-9, 9)) + ";";
    // Every fourth round fills the store to within a few units first.
    if (round % 4 == 0) {
      prefix += "PU0,0;PD";
      for (int i = kCapacity - pick(0, 40); i > 0; --i) prefix += std::to_string(i % 2) + ",0,";
      prefix += "0,0;";
    }
    // Pens from far off the page to its end and beyond the 16-bit dots.
    prefix += "PU" + std::to_string(pick(-40000, 40000)) + "," +
              std::to_string(pick(-40000, 40000)) + ";";
    std::string text;
    for (int i = pick(0, 300); i > 0; --i) {
      int code = pick(1, 255);
      if (code == 3) code = 'A';
      text += static_cast<char>(code);
    }
    const bool inPlace = round % 3 != 2;

    ExpandedMemory ems(1);
    HpglFixture batched(kCapacity);
    if (inPlace) {
      ASSERT_TRUE(setUpExpandedStore(batched.store, &ems, true));
    }
    batched.run(prefix + label(text));

    HpglFixture literal(kCapacity);
    literal.run(prefix);
    UnitEmitter emitter{literal.settings, literal.state, literal.store, literal.runState};
    for (size_t i = 0; i < text.size() && i < kMaxLabelBytes; ++i) {
      drawGlyph(literal.state, emitter, static_cast<uint8_t>(text[i]));
    }

    const std::string where = "round " + std::to_string(round);
    ASSERT_EQ(literal.store.unitCount, batched.store.unitCount) << where;
    EXPECT_EQ(literal.store.droppedUnits, batched.store.droppedUnits) << where;
    EXPECT_EQ(literal.store.bandHeads, batched.store.bandHeads) << where;
    EXPECT_EQ(literal.runState.maxUnitRow, batched.runState.maxUnitRow) << where;
    EXPECT_EQ(literal.state.penX, batched.state.penX) << where;
    EXPECT_EQ(literal.state.penY, batched.state.penY) << where;
    EXPECT_EQ(encodePlotUnit(literal.store.currentUnit), encodePlotUnit(batched.store.currentUnit))
        << where;
    for (int32_t n = 1; n <= literal.store.unitCount; ++n) {
      ASSERT_EQ(encodePlotUnit(literal.unit(n)), encodePlotUnit(batched.unit(n)))
          << where << " unit " << n;
    }
  }
}

}  // namespace
}  // namespace qorda

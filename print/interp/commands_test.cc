#include "print/interp/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/hpgl_fixture.h"

namespace qorda {
namespace {

using testing::HpglFixture;
using testing::LineDots;

// The lines a file draws, in dots at one dot per plotter unit.
std::vector<LineDots> linesOf(const std::string& hpgl) {
  HpglFixture f;
  f.run(hpgl);
  return f.lines();
}

TEST(Commands, MovesAndRectanglesDrawTheseLines) {
  struct Case {
    const char* hpgl;
    std::vector<LineDots> lines;
  };
  const Case cases[] = {
      // At the start of a file the moves are absolute and PD puts the pen down.
      {"PD100,100;", {{0, 0, 100, 100}}},
      // After a bare PR the PD coordinates are relative.
      {"PR;PD10,10,10,0;", {{0, 0, 10, 10}, {10, 10, 20, 10}}},
      // PR with coordinates leaves the mode absolute.
      {"PR10,10;PD20,20;", {{10, 10, 20, 20}}},
      // A bare PA makes PD absolute again.
      {"PR;PA;PD20,20;", {{0, 0, 20, 20}}},
      {"PU;PA100,100;PD;PA200,100,200,200;", {{100, 100, 200, 100}, {200, 100, 200, 200}}},
      // An odd count: the last point takes its own x as y.
      {"PD10,20,30;", {{0, 0, 10, 20}, {10, 20, 30, 30}}},
      // Relative moves add up from point to point.
      {"PU;PA5,5;PD;PR10,0,0,10;", {{5, 5, 15, 5}, {15, 5, 15, 15}}},
      // EA without parameters takes the last number for both corners.
      {"PA40,50;EA;", {{40, 50, 50, 50}, {50, 50, 50, 50}, {50, 50, 40, 50}, {40, 50, 40, 50}}},
      // ER is relative to the pen; the rectangle is drawn with the pen up.
      {"PA10,10;ER5,-5;", {{10, 10, 15, 10}, {15, 10, 15, 5}, {15, 5, 10, 5}, {10, 5, 10, 10}}},
      // IP changes nothing but the last number.
      {"IP0,0,1000,1000;EA;",
       {{0, 0, 1000, 0}, {1000, 0, 1000, 1000}, {1000, 1000, 0, 1000}, {0, 1000, 0, 0}}},
      {"IP100,200;PD;PA;PR;PD;PA;PD5;", {{0, 0, 5, 5}}},
      // Lower-case mnemonics and the ignored ones change nothing.
      {"pa10,20;PD5,5;", {{0, 0, 5, 5}}},
      {"SC0,100,0,100;DT*;CA5;PD5,5;", {{0, 0, 5, 5}}},
      // IN lifts the pen and brings it home; DF does the same.
      {"PD10,10;IN;PD5,0;", {{0, 0, 10, 10}, {0, 0, 5, 0}}},
      {"PD10,10;DF;PA5,0;", {{0, 0, 10, 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, linesOf(c.hpgl)) << c.hpgl;
}

TEST(Commands, PenLineTypeAndRotationTakeTheirNumbers) {
  struct Case {
    const char* hpgl;
    int penIndex, lineType, patternLength, rotationAngle, quadrant;
  };
  const Case cases[] = {
      {"", 1, 0, 1, 0, 1},
      {"SP;", 15, 0, 1, 0, 1},
      {"SP0;", 15, 0, 1, 0, 1},
      {"SP1;", 0, 0, 1, 0, 1},
      {"SP8;", 7, 0, 1, 0, 1},
      {"SP17.9;", 0, 0, 1, 0, 1},
      // Beyond the 32-bit range the number is held to it before masking.
      {"SP99999999999;", 14, 0, 1, 0, 1},
      {"SP-99999999999;", 15, 0, 1, 0, 1},
      {"LT;", 1, 0, 4, 0, 1},
      {"LT2;", 1, 2, 2, 0, 1},
      {"LT2,4;", 1, 2, 4, 0, 1},
      {"LT-1;", 1, 15, 127, 0, 1},
      {"LT18,200;", 1, 2, 72, 0, 1},
      {"LT99999999999;", 1, 15, 127, 0, 1},
      {"RO90;", 1, 0, 1, 90, 2},
      {"RO 90;", 1, 0, 1, 90, 2},
      {"RO90;RO;", 1, 0, 1, 0, 1},
      {"RO45;", 1, 0, 1, 45, 1},
      {"RO270;", 1, 0, 1, 270, 4},
      {"RO-90;", 1, 0, 1, -90, -2},
      // The low 16 bits are kept.
      {"RO40000;", 1, 0, 1, -25536, -4},
      {"RO99999999999;", 1, 0, 1, -1, -1},
      // IN resets the rotation and the pen, not the window.
      {"SP3;LT2;RO90;IN;", 1, 0, 1, 0, 1},
      // DF keeps the rotation.
      {"SP3;LT2;RO90;DF;", 1, 0, 1, 90, 2},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_EQ(c.penIndex, f.state.penIndex) << c.hpgl;
    EXPECT_EQ(c.lineType, f.state.lineType) << c.hpgl;
    EXPECT_EQ(c.patternLength, f.state.patternLength) << c.hpgl;
    EXPECT_EQ(c.rotationAngle, f.state.rotationAngle) << c.hpgl;
    EXPECT_EQ(c.quadrant, f.state.rotationQuadrant) << c.hpgl;
  }
}

TEST(Commands, PlotWindowAndModes) {
  struct Case {
    const char* hpgl;
    double x1, y1, x2, y2;
    bool absoluteMode;
  };
  const Case cases[] = {
      // The default window is twice as long as the print line is wide.
      {"", 0, 0, 4000, 2000, true},
      {"IW0,0,1000,1000;IN;", 0, 0, 1000, 1000, true},
      {"IW0,0,1000,1000;DF;", 0, 0, 4000, 2000, true},
      {"IW0,0,1000,1000;IW;", 0, 0, 4000, 2000, true},
      // Missing corners take the last number; the corners are not ordered.
      {"IW10,20;", 10, 20, 20, 20, true},
      {"IW500,400,-3,7;", 500, 400, -3, 7, true},
      {"PR;", 0, 0, 4000, 2000, false},
      {"PR;IN;", 0, 0, 4000, 2000, true},
      {"PR5,5;", 0, 0, 4000, 2000, true},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_EQ(c.x1, f.state.windowX1) << c.hpgl;
    EXPECT_EQ(c.y1, f.state.windowY1) << c.hpgl;
    EXPECT_EQ(c.x2, f.state.windowX2) << c.hpgl;
    EXPECT_EQ(c.y2, f.state.windowY2) << c.hpgl;
    EXPECT_EQ(c.absoluteMode, f.state.absoluteMode) << c.hpgl;
  }
}

TEST(Commands, EveryFileStartsFromTheResetState) {
  HpglFixture f;
  f.run("IW0,0,10,10;RO90;SP5;LT3,3;SI1,1;DI0,1;PR;PD5,5;");
  f.run("");
  EXPECT_EQ(0, f.state.penX);
  EXPECT_FALSE(f.state.penDown);
  EXPECT_TRUE(f.state.absoluteMode);
  EXPECT_EQ(1, f.state.penIndex);
  EXPECT_EQ(1, f.state.patternLength);
  EXPECT_EQ(1.0, f.state.charWidth);
  EXPECT_EQ(1.0, f.state.dirCos);
  EXPECT_EQ(4000, f.state.windowX2);
  EXPECT_EQ(1, f.state.rotationQuadrant);
  EXPECT_EQ(0, f.store.unitCount);
  // The scanner's last number carries over: EA reads 5 for both corners.
  f.run("EA;");
  EXPECT_EQ((LineDots{0, 0, 5, 0}), f.lines().at(0));
}

TEST(Commands, UnitsCarryPenTypeAndPatternStep) {
  struct Case {
    const char* hpgl;
    double dotsPerUnit;
    uint16_t attr;
  };
  const Case cases[] = {
      // Pen index 1, type 0, L = trunc(1 x 1 x 3) = 3.
      {"PD1,1;", 1.0, 3 * 64 + 8},
      // Pen index 15 carries into the step field: L 2 gives 248.
      {"SP;LT0,4;PD1,1;", 180 / 25.4 / 40, 248},
      {"SP3;LT9,1;PD1,1;", 1.0, 3 * 64 + 2 * 8 + 9},
      // L = 381 is held to 127, so it never reaches the arc flag.
      {"SP8;LT15,127;PD1,1;", 1.0, 127 * 64 + 7 * 8 + 15},
      {"LT0,0;PD1,1;", 1.0, 8},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.settings.dotsPerUnit = c.dotsPerUnit;
    f.run(c.hpgl);
    ASSERT_EQ(1, f.store.unitCount) << c.hpgl;
    EXPECT_EQ(c.attr, f.unit(1).attr) << c.hpgl;
  }
  HpglFixture f;
  f.run("SP8;LT15,127;PD;CI10;");
  EXPECT_EQ(0x8000 + 127 * 64 + 7 * 8 + 15, f.unit(2).attr);
}

}  // namespace
}  // namespace qorda

#include "print/interp/plot_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "testing/hpgl_fixture.h"

namespace qorda {
namespace {

using testing::HpglFixture;
using testing::LineDots;

constexpr double kPi = std::numbers::pi;

TEST(PlotTransform, QuadrantFromRotateAndRo) {
  struct Case {
    int rotate, ro, quadrant;
  };
  const Case cases[] = {
      {0, 0, 1},
      {90, 0, 2},
      {0, 270, 4},
      {-90, 0, -2},
      {-90, -90, 3},
      {45, 0, 1},
      {0, 360, 1},
      {180, -90, -4},
      {0, -32768, -1},
      // 33037 degrees are 367 quarter turns: a 16-bit sum would wrap and
      // give quadrant 0.
      {270, 32767, 4},
  };
  for (const Case& c : cases) {
    RunSettings s;
    PlotterState p;
    s.rotate = static_cast<int16_t>(c.rotate);
    p.rotationAngle = static_cast<int16_t>(c.ro);
    updateQuadrant(s, p);
    EXPECT_EQ(c.quadrant, p.rotationQuadrant) << c.rotate << " " << c.ro;
  }
}

TEST(PlotTransform, PointsAndAnglesTurnWithTheQuadrant) {
  struct Case {
    int quadrant;
    double x, y, angle;
  };
  // The point (100, 40) and the angle 0.25 in a window reaching (1000, 500).
  const Case cases[] = {
      {1, 100, 40, 0.25},
      {2, 460, 100, 0.25 + kPi / 2},
      {3, 900, 460, 0.25 + kPi},
      {4, 40, 900, 0.25 + 3 * kPi / 2},
      {-1, 900, 40, 5 * kPi - 0.25},
      {-2, 40, 100, 9 * kPi / 2 - 0.25},
      {-3, 100, 460, 4 * kPi - 0.25},
      {-4, 460, 900, 7 * kPi / 2 - 0.25},
  };
  for (const Case& c : cases) {
    PlotterState p;
    p.windowX1 = 50;  // the lower corner does not enter
    p.windowY1 = 60;
    p.windowX2 = 1000;
    p.windowY2 = 500;
    p.rotationQuadrant = static_cast<int16_t>(c.quadrant);
    PlotPoint m = mapPoint(p, 100, 40);
    EXPECT_EQ(c.x, m.x) << c.quadrant;
    EXPECT_EQ(c.y, m.y) << c.quadrant;
    EXPECT_EQ(c.angle, mapAngle(p.rotationQuadrant, 0.25)) << c.quadrant;
  }
}

TEST(PlotTransform, BandIsTheOneHoldingTheFirstRowLessNine) {
  EXPECT_EQ(3, bandOfRow(90, 24));
  EXPECT_EQ(0, bandOfRow(5, 24));
  EXPECT_EQ(0, bandOfRow(-300, 24));
  EXPECT_EQ(1, bandOfRow(33, 24));
  EXPECT_EQ(0, bandOfRow(32, 24));
}

// The quotient by multiplication is the division's for every row a unit
// can have and every band height, and beyond them the division decides.
TEST(PlotTransform, BandOfEveryRowAndBandHeightIsTheQuotient) {
  for (int16_t height = 1; height <= static_cast<int16_t>(kBandRows); ++height) {
    for (int32_t row = -32768; row <= 32767 + 40000; ++row) {
      const int32_t b = std::max(row - 9, 0);
      ASSERT_EQ(static_cast<int16_t>(b / height), bandOfRow(row, height))
          << "row " << row << ", height " << height;
    }
  }
  EXPECT_EQ(static_cast<int16_t>(3000 / 200), bandOfRow(3009, 200));
}

TEST(PlotTransform, LineAt180DotsPerInch) {
  HpglFixture f;
  f.settings.dotsPerUnit = 180 / 25.4 / 40;
  f.settings.bandHeight = 24;
  f.run("PD1000,400;");
  auto units = f.listed();
  ASSERT_EQ(1u, units.size());
  EXPECT_EQ(0, units[0].band);
  EXPECT_EQ((LineDots{0, 0, 177, 70}), (LineDots{units[0].unit.row1, units[0].unit.col1,
                                                 units[0].unit.row2, units[0].unit.col2}));
  EXPECT_EQ(177, f.runState.maxUnitRow);
}

TEST(PlotTransform, LinesAreFiledByTheirSmallerRowNewestFirst) {
  HpglFixture f;
  f.settings.bandHeight = 24;
  f.settings.offsetY = 7;
  f.run("PA200,0;PD90,0;PU;PA100,0;PD150,3;PA5,0;");
  auto units = f.listed();
  ASSERT_EQ(3u, units.size());
  EXPECT_EQ(0, units[0].band);  // 5 - 9 counts as row 0
  EXPECT_EQ(3, units[1].band);  // (90 - 9) div 24, the newer of the two
  EXPECT_EQ(2, units[1].number);
  EXPECT_EQ(3, units[2].band);
  EXPECT_EQ(1, units[2].number);
  EXPECT_EQ(7, units[2].unit.col1);  // the offset is added in dots
  EXPECT_EQ(-1, units[2].unit.next);
  EXPECT_EQ(200, f.runState.maxUnitRow);
}

TEST(PlotTransform, MaxUnitRowIgnoresNegativeRows) {
  HpglFixture f;
  f.run("PA-100,0;PD-50,0;");
  EXPECT_EQ(1, f.store.unitCount);
  EXPECT_EQ(0, f.runState.maxUnitRow);
  f.run("PD300,0;PU;PA-100,0;PD-50,0;");
  EXPECT_EQ(300, f.runState.maxUnitRow);
}

TEST(PlotTransform, RotationUsesTheFarEdgesOfTheWindow) {
  // Quadrant 2: (0, 0) becomes (windowY2, 0), and (0, windowY2) the origin.
  HpglFixture f;
  f.run("RO90;PD100,0;PA0,2000;");
  EXPECT_EQ((std::vector<LineDots>{{2000, 0, 2000, 100}, {2000, 100, 0, 0}}), f.lines());
}

TEST(PlotTransform, LinesLeavingThe16BitRangeAreCutToTheLimit) {
  struct Case {
    const char* hpgl;
    std::vector<LineDots> lines;
  };
  const Case cases[] = {
      {"PA0,10;PD100000,10;", {{0, 10, 32000, 10}}},
      {"PA-40000,10;PD40000,10;", {{-32000, 10, 32000, 10}}},
      {"PA0,0;PD64000,64000;", {{0, 0, 32000, 32000}}},
      {"PA40000,0;PD0,40000;", {{32000, 8000, 8000, 32000}}},
      {"PA10,-50000;PD10,0;", {{10, -32000, 10, 0}}},
      // Lines that fit are stored as they are, up to the ends of the range.
      {"PA0,0;PD32767.9,-32768.9;", {{0, 0, 32767, -32768}}},
      {"PA0,0;PD32500,100;", {{0, 0, 32500, 100}}},
      {"PA0,0;PD32768,0;", {{0, 0, 32000, 0}}},
      // Wholly outside: nothing.
      {"PA40000,0;PD50000,0;", {}},
      {"PA40000,40000;PD50000,-50000;", {}},
      {"PA0,99999999999999999999999999999;PD5,99999999999999999999999999999;", {}},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_EQ(c.lines, f.lines()) << c.hpgl;
  }
  HpglFixture f;
  f.run("PA-50000,0;PD50000,0;");
  EXPECT_EQ(32000, f.runState.maxUnitRow);
  EXPECT_EQ(0, f.listed().at(0).band);
}

TEST(PlotTransform, CircleStoresAngleUnitThenHeader) {
  HpglFixture f;
  f.run("PA500,500;CI100;");
  auto units = f.listed();
  ASSERT_EQ(2u, units.size());
  // The header stands first in its band list, its angle unit right after.
  const PlotUnit& head = units[0].unit;
  const PlotUnit& angles = units[1].unit;
  EXPECT_EQ(4, units[0].band);  // (500 - 100 - 9) div 96
  EXPECT_EQ(4, units[1].band);
  EXPECT_EQ(2, units[0].number);
  EXPECT_EQ(1, head.next);
  EXPECT_EQ(0x8000 + 3 * 64 + 8, head.attr);
  EXPECT_EQ(500, head.row1);
  EXPECT_EQ(500, head.col1);
  EXPECT_EQ(100, head.row2);
  const int32_t a1 = static_cast<int32_t>(2 * kPi * 10000000);
  EXPECT_EQ(62831853, a1);
  EXPECT_EQ(0, angles.row1);
  EXPECT_EQ(0, angles.col1);
  EXPECT_EQ(static_cast<int16_t>(a1 & 0xFFFF), angles.row2);
  EXPECT_EQ(a1 >> 16, angles.col2);
  // The end angle 2 pi is not above 2 pi: the reach comes from the ends.
  EXPECT_EQ(600, f.runState.maxUnitRow);
}

TEST(PlotTransform, ArcReachInRows) {
  struct Case {
    const char* hpgl;
    int maxUnitRow;
  };
  const Case cases[] = {
      // From pi to 3 pi / 2: the ends reach rows 0 and 100.
      {"PD;AA100,0,90;", 100},
      // From pi to 3 pi passes through angle 0 (growing rows).
      {"PD;AA100,0,360;", 200},
      // A start above the end: from 2 pi down to 3 pi / 2.
      {"PD;AA-100,0,-90;", 0},
      // Turned a quarter about the centre row 1100: from pi to 3 pi / 2.
      {"RO90;PA0,1000;PD;AA0,900,90;", 1100},
      // Turned a quarter, 7 pi / 4 to 9 pi / 4 becomes 9 pi / 4 to 11 pi / 4.
      {"RO90;PA100,800;PD;AA0,900,90;", 1100 + 141},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_EQ(2, f.store.unitCount) << c.hpgl;
    EXPECT_EQ(c.maxUnitRow, f.runState.maxUnitRow) << c.hpgl;
  }
}

TEST(PlotTransform, ArcIsFiledByItsStretchedRadius) {
  // adjustX 1.5 stretches rows: centre row 600, drawn radius 150 rows, so
  // the arc's top row 450 lies in band 4; filed by the bare radius it would
  // go to band (600 - 100 - 9) div 96 = 5, below its own top.
  HpglFixture f;
  f.settings.adjustX = 1.5;
  f.run("PA400,500;CI100;");
  auto units = f.listed();
  ASSERT_EQ(2u, units.size());
  EXPECT_EQ(4, units[0].band);
  EXPECT_EQ(600, units[0].unit.row1);
  EXPECT_EQ(100, units[0].unit.row2);  // the radius is stored unstretched
  EXPECT_EQ(750, f.runState.maxUnitRow);
  // Below 1 the bare radius counts.
  HpglFixture g;
  g.settings.adjustX = 0.5;
  g.run("PA1200,500;CI100;");
  EXPECT_EQ((600 - 100 - 9) / 96, g.listed().at(0).band);
}

TEST(PlotTransform, ArcsThatCannotBeStoredAreDropped) {
  struct Case {
    const char* hpgl;
    int32_t units;
  };
  const Case cases[] = {
      {"PA31999,-32000;CI32000;", 2},
      {"PA40000,0;CI10;", 0},
      {"PA0,-32001;CI10;", 0},
      {"CI32001;", 0},
      // 12000 degrees after pi still fit the angle values; 100000 do not.
      {"PD;AA100,0,12000;", 2},
      {"PD;AA100,0,100000;", 0},
      // A sweep this far below zero is never lifted turn by turn.
      {"PD;AA100,0,-99999999999999999999999999999;", 0},
      {"PU;EW100,0,-99999999999999999999999999999;", 2},
      // A start vector beyond the 32-bit range: its angle is taken from the
      // vector held to the range, the far centre drops the arc.
      {"PD;AA99999999999,-99999999999,90;", 0},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_EQ(c.units, f.store.unitCount) << c.hpgl;
  }
}

TEST(PlotTransform, ArcNeedsRoomForBothUnits) {
  HpglFixture f(2);
  f.run("PD1,1;CI5;PD2,2;");
  EXPECT_EQ(2, f.store.unitCount);
  EXPECT_EQ((std::vector<LineDots>{{0, 0, 1, 1}, {1, 1, 2, 2}}), f.lines());
  HpglFixture g(3);
  g.run("PD1,1;CI5;");
  EXPECT_EQ(3, g.store.unitCount);
}

}  // namespace
}  // namespace qorda

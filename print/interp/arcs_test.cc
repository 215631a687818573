#include "print/interp/arcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/hpgl_fixture.h"

namespace qorda {
namespace {

using testing::HpglFixture;
using testing::LineDots;

// One stored arc: centre and radius in dots, the two angle values.
struct StoredArc {
  int row0, col0, radius;
  int32_t a0, a1;
  bool operator==(const StoredArc&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoredArc& a) {
  return out << "centre (" << a.row0 << "," << a.col0 << ") radius " << a.radius << " angles "
             << a.a0 << " " << a.a1;
}

std::vector<StoredArc> arcsOf(HpglFixture& f) {
  std::vector<StoredArc> arcs;
  for (int32_t n = 1; n < f.store.unitCount; ++n) {
    PlotUnit head = f.unit(n + 1);
    if (!(head.attr & kArcFlag)) continue;
    PlotUnit angles = f.unit(n);
    auto value = [](int16_t low, int16_t high) {
      return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16 |
                                  static_cast<uint16_t>(low));
    };
    arcs.push_back({head.row1, head.col1, head.row2, value(angles.row1, angles.col1),
                    value(angles.row2, angles.col2)});
    ++n;
  }
  return arcs;
}

TEST(ArcCommands, StartAtThePenAndSweepFromThere) {
  // Angle values: pi 31415926, pi/2 15707963, 3 pi/2 47123889, 2 pi 62831853,
  // 3 pi 94247779 (radians x 10 000 000, truncated).
  struct Case {
    const char* hpgl;
    std::vector<StoredArc> arcs;
    std::vector<LineDots> lines;
  };
  const Case cases[] = {
      // Centre (100, 0), start vector (-100, 0): from pi to 3 pi / 2.
      {"PD;AA100,0,90;", {{100, 0, 100, 31415926, 47123889}}, {}},
      {"PD;AA100,0,-90;", {{100, 0, 100, 31415926, 15707963}}, {}},
      // AR about the same centre, given relative to the pen.
      {"PD;AR100,0,90;", {{100, 0, 100, 31415926, 47123889}}, {}},
      {"PU;PA50,50;PD;AR50,-50,90;", {{100, 0, 70, 23561944, 39269908}}, {}},
      // A negative end is lifted by whole turns: from 2 pi down to 3 pi / 2.
      {"PD;AA-100,0,-90;", {{-100, 0, 100, 62831853, 47123889}}, {}},
      {"PD;AA100,0,360;", {{100, 0, 100, 31415926, 94247779}}, {}},
      // Two turns back from pi: lifted twice, from 5 pi down to pi.
      {"PD;AA100,0,-720;", {{100, 0, 100, 157079632, 31415926}}, {}},
      // The start vector is truncated to whole units: (0.5, 0.4) has the
      // angle of the zero vector, 3 pi / 2.
      {"PA0.5,0.4;PD;AA0,0,90;", {{0, 0, 0, 47123889, 62831853}}, {}},
      // Missing parameters take the last number: a sweep of 100 degrees.
      {"PD;AA100,100;", {{100, 100, 141, 39269908, 56723200}}, {}},
      // With the pen up AA and AR draw nothing, EW draws the arc and both radii.
      {"PU;AA100,0,90;AR100,0,90;", {}, {}},
      {"PU;EW100,0,90;", {{100, 0, 100, 31415926, 47123889}}, {{100, 0, 0, 0}, {100, 0, 99, -100}}},
      // CI needs a radius above 0; the chord tolerance is not read.
      {"CI;CI0;CI-5;", {}, {}},
      {"PA10,20;CI100,5;PD30,20;", {{10, 20, 100, 0, 62831853}}, {{10, 20, 30, 20}}},
  };
  for (const Case& c : cases) {
    HpglFixture f;
    f.run(c.hpgl);
    EXPECT_EQ(c.arcs, arcsOf(f)) << c.hpgl;
    EXPECT_EQ(c.lines, f.lines()) << c.hpgl;
  }
}

TEST(ArcCommands, NeverMoveThePen) {
  for (const char* hpgl :
       {"PA7,9;PD;AA100,0,90;", "PA7,9;PD;AR100,0,90;", "PA7,9;EW100,0,90;", "PA7,9;CI5;"}) {
    HpglFixture f;
    f.run(hpgl);
    EXPECT_EQ(7, f.state.penX) << hpgl;
    EXPECT_EQ(9, f.state.penY) << hpgl;
  }
}

TEST(ArcCommands, WedgeRadiiStillGoOutWhenTheArcDoesNot) {
  // Room for two units: the line takes one, the arc cannot have both, the
  // first radius takes the last.
  HpglFixture f(2);
  f.run("PD5,0;EW100,0,90;");
  EXPECT_EQ((std::vector<LineDots>{{0, 0, 5, 0}, {100, 0, 5, 0}}), f.lines());
}

}  // namespace
}  // namespace qorda

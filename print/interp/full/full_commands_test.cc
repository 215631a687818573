/*
 * Runs short HP-GL programs through the interpreter and compares what reaches the fixture's sink
 * with expected lines, areas and page ends. Plain tables of programs go through expectLines, which
 * gives each program a fixture of its own. A test builds its fixture itself when it sets run
 * settings first, looks at areas, or checks a property over many lines, such as the distance from
 * a circle. Lines drawn without PW arrive in sink.lines, while strokes with a PW width and polygon
 * fills arrive in sink.areas, where boxOf reduces them to their extent.
 */
#include "print/interp/full/full_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/full_fixture.h"

namespace qorda {
namespace {

using testing::DotLine;
using testing::FullFixture;

// One program and the lines it must draw, in drawing order. The strings are not owned, so they
// have to outlive the expectLines call.
struct Case {
  const char* hpgl;
  // Each line is row and column of its start, then of its end. A fifth number is the pen's index
  // counted from 0, so SP3 gives 2.
  std::vector<DotLine> lines;
  const char* why;
};

// With one dot per plotter unit and no ROTATE a plotter point (x, y) is
// row x, column y; the default sheet is A4 landscape's hard-clip area of
// 11040 x 7721 units, where P1 and P2 sit.
void expectLines(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new fixture for each case keeps the pen, scaling, window and line type of one program out
    // of the next.
    FullFixture f;
    EXPECT_EQ(c.lines, f.lines(c.hpgl)) << c.hpgl << ": " << c.why;
  }
}

// Each segment of a coordinate list comes out as a line of its own. For PA10,10;PR;PD5,5,5,0 the
// relative pairs add up: 10,10 to 15,15, then to 20,15. The case with the stray colon also shows
// that a PD without coordinates lowers the pen, since the PA after it draws.
TEST(FullMoves, PlotCommandsSetTheModeAndReadHpgl2Separators) {
  expectLines({
      {"PD100,50;", {{0, 0, 100, 50}}, "absolute and down from the origin"},
      {"PA10,10;PR;PD5,5,5,0;", {{10, 10, 15, 15}, {15, 15, 20, 15}}, "a bare PR: relative"},
      {"PR10,10;PD20,20;", {{10, 10, 30, 30}}, "PR with coordinates sets relative plotting"},
      {"PR;PA10,10;PD20,20;", {{10, 10, 20, 20}}, "PA with coordinates sets absolute plotting"},
      {"PU 10 20\nPD 30 40\n", {{10, 20, 30, 40}}, "blanks and line ends separate"},
      {"PD10,20,\r\n30,40;", {{0, 0, 10, 20}, {10, 20, 30, 40}}, "a list goes on over a line end"},
      {"PD10-20;", {{0, 0, 10, -20}}, "a sign starts the next number"},
      {"pu10,10;pd20,10;", {{10, 10, 20, 10}}, "mnemonics in small letters"},
      {"SP1PA10,10PD20,10PUSP0", {{10, 10, 20, 10}}, "commands without separators"},
      {"PD10,10,20;", {{0, 0, 10, 10}}, "an odd count drops the lone x"},
      {"PD:\nPA10,0;", {{0, 0, 10, 0}}, "stray bytes after a mnemonic are stepped over"},
  });
}

// The index is (pen - 1) & 7, so SP9 gives 8 & 7 = 0. SP1 after SP0 selects a pen but does not
// lower it, which is why PA30,0 draws nothing. With no pen selected PD still moves the position,
// so the line of pen 2 starts at 10,0.
TEST(FullMoves, PensSelectWrapAndLiftWithSpZero) {
  expectLines({
      {"SP3;PD10,0;", {{0, 0, 10, 0, 2}}, "pen 3 is pen index 2"},
      {"SP9;PD10,0;", {{0, 0, 10, 0, 0}}, "pen 9 wraps to pen 1 on an 8-pen plotter"},
      {"SP1;PD10,0;SP0;PA20,0;SP1;PA30,0;", {{0, 0, 10, 0}}, "SP0 lifts the pen"},
      {"SP0;PD10,0;SP2;PD20,0;", {{10, 0, 20, 0, 1}}, "nothing drawn while no pen"},
      {"PC1,255,0,0;NP8;CR0,255,0,255,0,255;PD10,0;", {{0, 0, 10, 0}}, "colours change nothing"},
  });
}

// In the isotropic cases 10 user units span 1000 units in x and 2000 in y, so both axes take 100
// units per user unit. That leaves 1000 units over in y: half of it, 500, goes below by default
// and all of it with 100 per cent. In the point factor case user 5,10 lies at P1 = 100,200, and
// one user unit is 2 units in x and 3 in y. IP50,50 keeps the distance of P2 from P1, so P2 moves
// to 150,150.
TEST(FullScaling, ScForms) {
  expectLines({
      {"SC0,100,0,100;PD100,100;",
       {{0, 0, 11040, 7721}},
       "SC alone fills the sheet: P1 and P2 at the hard-clip corners"},
      {"IP0,0,1000,2000;SC0,10,0,10;PD5,5;", {{0, 0, 500, 1000}}, "anisotropic"},
      {"IP0,0,1000,2000;SC0,10,0,10,1;PU0,0;PD10,10;",
       {{0, 500, 1000, 1500}},
       "isotropic: the smaller scale, centred on the longer axis"},
      {"IP0,0,1000,2000;SC0,10,0,10,1,0,100;PU0,0;PD10,10;",
       {{0, 1000, 1000, 2000}},
       "isotropic with the bottom percentage 100"},
      {"IP100,200,300,400;SC5,2,10,3,2;PU5,10;PD6,11;",
       {{100, 200, 102, 203}},
       "point factor: the user point at P1, units per user unit"},
      {"IP0,0,100,100;SC0,10,10,0;PU0,0;PD10,10;", {{0, 100, 100, 0}}, "a reversed axis"},
      {"IP0,0,100,100;IP50,50;SC0,1,0,1;PU0,0;PD1,1;",
       {{50, 50, 150, 150}},
       "IP with P1 alone takes P2 along"},
      {"IR0,0,50,50;SC0,1,0,1;PU0,0;PD1,1;", {{0, 0, 5520, 3860.5}}, "IR: per cent of the sheet"},
      {"IP0,0,100,100;SC0,10,0,10;PR;PU1,1;PD2,0;",
       {{10, 10, 30, 10}},
       "relative moves in user units"},
      {"SC0,10,0,10;SC;PD10,10;", {{0, 0, 10, 10}}, "a bare SC ends the scaling"},
      {"IP0,0,100,100;SC0,10,0,10;PD10,10;IN;PD10,10;",
       {{0, 0, 100, 100}, {0, 0, 10, 10}},
       "IN: no scaling, default P1 and P2, the pen back at the origin"},
      {"IP0,0,100,100;SC0,10,0,10;DF;PU0,0;PD10,10;",
       {{0, 0, 10, 10}},
       "DF ends the scaling and keeps P1 and P2"},
      {"PS4000,3000;SC0,1,0,1;PD1,1;", {{0, 0, 4000, 3000}}, "PS: P1 and P2 follow the sheet"},
  });
}

// With RO90 a point x, y lands on row 11040 - y, column x; with RO180 on row 11040 - x, column
// 7721 - y; with RO270 on row y, column 7721 - x. So PD100,10 under RO270 ends at row 10, column
// 7721 - 100 = 7621. The default P1 and P2 follow the turned frame, whereas points given by IP
// stay where they were on the sheet.
TEST(FullScaling, RotationTurnsTheFrameAndTheDefaultScalingPoints) {
  // RO 90: the frame's x runs along the sheet's y, its origin at the
  // sheet's far x corner (x = 11040).
  expectLines({
      {"RO90;PU0,0;PD100,0;", {{11040, 0, 11040, 100}}, "x along the sheet's y"},
      {"RO90;SC0,1,0,1;PU0,0;PD1,1;", {{11040, 0, 0, 7721}}, "P1 and P2 turned with the sheet"},
      {"RO180;PU0,0;PD100,10;", {{11040, 7721, 10940, 7711}}, "half a turn"},
      {"RO270;PU0,0;PD100,10;", {{0, 7721, 10, 7621}}, "three quarters"},
      {"IP0,0,100,100;RO90;SC0,1,0,1;PU0,0;PD1,1;",
       {{0, 0, 100, 100}},
       "P1 and P2 given by IP keep their place on the sheet"},
      {"RO90;RO;PU0,0;PD100,0;", {{0, 0, 100, 0}}, "a bare RO turns back"},
      {"RO-90;PU0,0;PD100,10;", {{0, 7721, 10, 7621}}, "RO -90 is RO 270"},
      {"RO45;PU0,0;PD100,0;", {{0, 0, 100, 0}}, "only whole quarter turns count"},
      {"RO450;PU0,0;PD100,0;", {{11040, 0, 11040, 100}}, "RO 450 is RO 90"},
  });
}

TEST(FullScaling, TheRotateSettingTurnsTheSheetAndMagnificationScalesIt) {
  // The program is the same for each case and only the settings differ, so these cases cannot go
  // through expectLines. For the point 100,10 a setting of 90 gives row 7721 - 10 = 7711 and
  // column 100; -90 gives row 10 and column 100, with no offset by the sheet; half a dot per unit
  // gives 50,5.
  struct SettingCase {
    int rotate;
    double dotsPerUnit;
    DotLine line;
    const char* why;
  } cases[] = {
      {90, 1, {7721, 0, 7711, 100}, "a quarter turn: the sheet's far y edge is the first row"},
      {-90, 1, {0, 0, 10, 100}, "a negative angle mirrors"},
      {0, 0.5, {0, 0, 50, 5}, "MAG 50"},
  };
  for (const SettingCase& c : cases) {
    FullFixture f;
    f.settings.rotate = static_cast<int16_t>(c.rotate);
    f.settings.dotsPerUnit = c.dotsPerUnit;
    EXPECT_EQ((std::vector<DotLine>{c.line}), f.lines("PD100,10;")) << c.why;
  }
}

// The window is kept in dots, not in user units. IW0,0,5,5 under a scale of 10 units per user unit
// becomes 0 to 50, and the later SC leaves it there. A line wholly outside gives no line at all,
// not one of zero length.
TEST(FullWindow, IwClipsLinesAndCurves) {
  expectLines({
      {"IW0,0,50,50;PD100,100;", {{0, 0, 50, 50}}, "cut where it leaves"},
      {"IW0,0,50,50;PU100,100;PD200,100;", {}, "wholly outside"},
      {"IP0,0,100,100;SC0,10,0,10;IW0,0,5,5;SC;PD100,100;",
       {{0, 0, 50, 50}},
       "the window stays on the sheet when the scaling changes"},
      {"IW0,0,50,50;IW;PD100,100;", {{0, 0, 100, 100}}, "a bare IW opens it again"},
  });
  FullFixture f;
  // The circle of radius 25 passes the window's edges at 20 but stays inside its corners, which
  // lie about 28.3 from the centre. Four arcs near the diagonals are therefore left to check.
  f.run("IW-20,-20,20,20;PU0,0;CI25;");
  // Without this the loop below would pass on an empty drawing.
  ASSERT_FALSE(f.sink.lines.empty());
  for (const DotLine& l : f.sink.lines) {
    // The small allowance is for rounding where a chord is cut at the window's edge.
    for (double v : {l.row1, l.col1, l.row2, l.col2}) EXPECT_LE(std::fabs(v), 20.0 + 1e-9) << l;
  }
}

// A sheet given by PS is the plotter's hard-clip area: IW clips to it, a
// bare IW to the whole of it.  Without PS, or before IW, the page grows to
// the drawing, so that a drawing around the origin prints whole.
TEST(FullWindow, AnExplicitSheetBoundsTheWindow) {
  // Clipping needs both a PS with a size and an IW after it; the last four cases each take one of
  // these away. PS3000,4000 and PS4000,3000 give the same frame, 4000 in x and 3000 in y, so the
  // diagonal is cut at 3000 in both. Under RO90 x runs along the 3000 side, and the line stops at
  // column 3000.
  expectLines({
      {"PS4000,3000;IW;PU-100,1000;PD5000,1000;", {{0, 1000, 4000, 1000}}, "cut at both ends"},
      {"PS3000,4000;IW;PD5000,5000;", {{0, 0, 3000, 3000}}, "x runs along the longer side"},
      {"PS4000,3000;IW0,0,2000,5000;PD5000,5000;", {{0, 0, 2000, 2000}}, "IW inside the sheet"},
      {"PS4000,3000;IW-100,-100,5000,5000;PD5000,5000;",
       {{0, 0, 3000, 3000}},
       "IW beyond the sheet"},
      {"PS4000,3000;RO90;IW;PU0,0;PD5000,0;", {{4000, 0, 4000, 3000}}, "the sheet turned by RO"},
      {"PS4000,3000;IW;IN;PU-100,0;PD5000,0;", {{-100, 0, 5000, 0}}, "IN ends the window"},
      {"PS4000,3000;PU-100,0;PD5000,0;", {{-100, 0, 5000, 0}}, "no IW: nothing is cut"},
      {"IW;PU-100,0;PD20000,0;", {{-100, 0, 20000, 0}}, "no PS: nothing is cut"},
      {"PS4000,3000;PS;IW;PU-100,0;PD20000,0;", {{-100, 0, 20000, 0}}, "a bare PS: the default"},
  });
}

// LT2 draws 100 units and skips 100. Its second dash starts at 200, uses 50 units up to the corner
// and the other 50 after it, so the next gap runs from 50 to 150. The adaptive type stretches the
// pattern to the 250-unit segment: half a dash of 62.5, a gap of 125, half a dash. A length of
// 0.04 per cent is 2 units and still dashed; 0.01 per cent is half a dot, and dashing the
// 3000000-unit line with it would take millions of pieces. Dots are lines of zero length.
TEST(FullLineTypes, PatternsRunOnAcrossVertices) {
  // P1-P2 diagonal 5000: the default pattern length, 4 %, is 200 units.
  expectLines({
      {"IP0,0,3000,4000;LT2;PD250,0,250,250;",
       {{0, 0, 100, 0}, {200, 0, 250, 0}, {250, 0, 250, 50}, {250, 150, 250, 250}},
       "50 % dashes; the second runs round the corner"},
      {"IP0,0,3000,4000;LT-2;PD250,0,250,250;",
       {{0, 0, 62.5, 0}, {187.5, 0, 250, 0}, {250, 0, 250, 62.5}, {250, 187.5, 250, 250}},
       "adaptive: each segment holds one whole pattern, stretched, from the middle of a dash"},
      {"IP0,0,3000,4000;LT2,5,1;PD400,0;",
       {{0, 0, 100, 0}, {200, 0, 300, 0}},
       "the length in millimetres"},
      {"IP0,0,3000,4000;UL2,25,75;LT2;PD400,0;", {{0, 0, 50, 0}, {200, 0, 250, 0}}, "UL"},
      {"IP0,0,3000,4000;LT1;PD400,0;",
       {{0, 0, 0, 0}, {200, 0, 200, 0}},
       "type 1: a dot at the start of each pattern"},
      {"LT0;PD10,0,10,10;",
       {{0, 0, 0, 0}, {10, 0, 10, 0}, {10, 10, 10, 10}},
       "type 0: a dot at each point"},
      {"IP0,0,3000,4000;LT2;PD50,0;NP8;PD50,100;",
       {{0, 0, 50, 0}, {50, 0, 50, 50}},
       "another command in a pen-down path does not break the pattern"},
      {"IP0,0,3000,4000;LT2;PD50,0;PU50,0;PD50,100;",
       {{0, 0, 50, 0}, {50, 0, 50, 100}},
       "a pen-up move starts it again"},
      {"IP0,0,3000,4000;LT2;PD50,0;LT2;PD50,100;",
       {{0, 0, 50, 0}, {50, 0, 50, 100}},
       "LT starts the pattern again"},
      {"IP0,0,3000,4000;LT2;LT;PD400,0;", {{0, 0, 400, 0}}, "a bare LT: solid"},
      {"IP0,0,3000,4000;LT2,0.04;PD4,0;",
       {{0, 0, 1, 0}, {2, 0, 3, 0}},
       "a pattern of two dots is still dashed"},
      {"IP0,0,3000,4000;LT2,0.01;PD400,0,400,3000000;",
       {{0, 0, 400, 0}, {400, 0, 400, 3000000}},
       "a pattern finer than a dot draws solid, however long the line"},
      {"IP0,0,3000,4000;LT2;LT;LT99;PD400,0;",
       {{0, 0, 100, 0}, {200, 0, 300, 0}},
       "LT99 goes back to the pattern before"},
  });
}

TEST(FullLineTypes, TheUsersLinePatternReplacesItsType) {
  FullFixture f;
  // The array counts from 0, so entry 1 belongs to type 2. The steps are read from the lowest bit:
  // 8 of 32 steps over a pattern of 200 units give a dash of 50 at its start. Read from the other
  // end, the dash would cover 150 to 200.
  f.settings.userLinePatterns[1] = 0x000000FF;  // LINE2: the first 8 of 32 steps
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments at its commas.
  EXPECT_EQ((std::vector<DotLine>{{0, 0, 50, 0}, {200, 0, 250, 0}}),
            f.lines("IP0,0,3000,4000;LT2;PD400,0;"));
}

// A curve with the pen up draws nothing but still moves the pen, and the start of the PD line
// after it shows where to. For AR the centre is 100,0 plus -100,0, the origin, and a sweep of -90
// degrees ends at 0,-100. The last case has three points on one line, through which no circle
// passes; the pen must still reach the end point.
TEST(FullCurves, ThePenEndsWhereTheLanguagePutsIt) {
  expectLines({
      {"PU100,0;AA0,0,90;PD10,100;", {{0, 100, 10, 100}}, "AA with the pen up moves to the end"},
      {"PU100,0;AR-100,0,-90;PD90,0;", {{0, -100, 90, 0}}, "AR: centre relative, clockwise"},
      {"PU0,0;AT50,50,100,0;PD100,20;", {{100, 0, 100, 20}}, "AT ends at its end point"},
      {"PU0,0;BZ0,100,100,100,100,0;PD100,20;", {{100, 0, 100, 20}}, "BZ ends at its last point"},
      {"PU50,50;BR0,10,10,10,10,0;PD60,60;", {{60, 50, 60, 60}}, "BR: relative to the start"},
      {"PU0,0;AT10,0,20,0;PD20,10;", {{20, 0, 20, 10}}, "a three-point arc on a line"},
  });
  FullFixture f;
  f.lines("PU50,50;CI10;PD60,50;");
  // More than two lines means that the circle came out as chords besides the closing PD line. It
  // also has to hold before back() and front() are used.
  ASSERT_GT(f.sink.lines.size(), 2u);
  // CI draws whatever the pen state; the pen is back at the centre after it.
  EXPECT_EQ((DotLine{50, 50, 60, 50}), f.sink.lines.back());
  // The circle starts on the x side of its centre, at 50 + 10.
  EXPECT_EQ(60, f.sink.lines.front().row1);
}

// Every point of the flattened curve lies on it, within a quarter dot.
TEST(FullCurves, CurvesAreCutToThePrintersResolution) {
  // The program with the centre and radius of the true circle, x as row and y as column. The arc
  // through 0,0, 50,50 and 100,0 has its centre at 50,0 and radius 50.
  struct Curve {
    const char* hpgl;
    double cx, cy, r;
  } curves[] = {
      {"PU100,0;PD;AA0,0,90;", 0, 0, 100},
      {"PU0,0;PD;AT50,50,100,0;", 50, 0, 50},
      {"PU0,0;CI500;", 0, 0, 500},
  };
  for (const Curve& c : curves) {
    FullFixture f;
    const auto lines = f.lines(c.hpgl);
    ASSERT_FALSE(lines.empty()) << c.hpgl;
    for (const DotLine& l : lines) {
      // The ends of the chords must lie on the circle itself; only the stretch between them may
      // fall short.
      EXPECT_NEAR(c.r, std::hypot(l.row2 - c.cx, l.col2 - c.cy), 1e-6) << c.hpgl;
      // The chord's middle stays within the tolerance of the circle.
      const double mid = std::hypot((l.row1 + l.row2) / 2 - c.cx, (l.col1 + l.col2) / 2 - c.cy);
      // A chord lies inside its circle and is furthest from it at its middle, so one side is
      // enough to test. At radius 500 this takes about 100 chords; steps of 5 degrees would miss
      // by 0.48.
      EXPECT_LT(c.r - mid, 0.25 + 1e-9) << c.hpgl;
    }
  }
  // The loop above would also accept the lower half of the same circle with the same end points.
  // Here the highest column tells the halves apart: it is 50 for the upper one and would stay 0
  // for the lower.
  FullFixture f;
  const auto lines = f.lines("PU0,0;PD;AT50,50,100,0;");
  EXPECT_EQ(100, lines.back().row2);  // the arc runs through (50, 50) to (100, 0)
  double highest = 0;
  for (const DotLine& l : lines) highest = std::max(highest, l.col2);
  EXPECT_NEAR(50, highest, 0.25);
}

TEST(FullCurves, BezierRunsThroughItsMidpoint) {
  FullFixture f;
  const auto lines = f.lines("PU0,0;PD;BZ0,100,100,100,100,0;");
  // The control polygon alone has three lines, so more than four shows that the curve itself was
  // divided.
  ASSERT_GT(lines.size(), 4u);
  double highest = 0;
  for (const DotLine& l : lines) highest = std::max(highest, l.col2);
  // With the weights 1, 3, 3, 1 over 8, the column at the midpoint is (3 * 100 + 3 * 100) / 8 =
  // 75.
  EXPECT_NEAR(75, highest, 0.25);  // B(1/2) = (50, 75)
  // The expected line borrows its start from the actual one, so this checks only that the curve
  // ends at 100,0.
  EXPECT_EQ((DotLine{lines.back().row1, lines.back().col1, 100, 0}), lines.back());
}

TEST(FullPages, PageCommandsEndAPageOnlyAfterADrawing) {
  FullFixture f;
  // The first PG ends the page with the line to 10,10, and the second finds nothing drawn since.
  // FR ends the page with the line to 20,20, after which AF, AH and PG have nothing to end. The
  // end of the file is reported even though the last page is empty.
  const auto ends = f.run("PD10,10;PG;PG;PU;PD20,20;FR;AF;AH;PG;PU;SP0;");
  EXPECT_EQ((std::vector<FullLoopEnd>{FullLoopEnd::kPageEnd, FullLoopEnd::kPageEnd,
                                      FullLoopEnd::kFileEnd}),
            ends);
}

// A page ends; the scaling, the window and the label size stay (only IN
// and DF reset them), so the same commands draw the same on the next page.
TEST(FullPages, APageEndResetsNothing) {
  // The closing PU matters: the second run starts from 100,100, and with the pen still down its
  // first PA would draw a line that the first run does not have. The \x03 ends the label.
  const std::string page = "PA10,50;LBAB\x03PA0,0;PD100,0,100,100;PU;";
  FullFixture f;
  const auto lines =
      f.lines("IP0,0,4000,4000;SC0,100,0,100;SI0.3,0.4;IW0,0,50,100;SP1;" + page + "PG;" + page);
  ASSERT_FALSE(lines.empty());
  // An odd count would leave the halves unequal, and the comparison below would pair the wrong
  // lines.
  ASSERT_EQ(0u, lines.size() % 2);
  const size_t half = lines.size() / 2;
  EXPECT_EQ(std::vector<DotLine>(lines.begin(), lines.begin() + static_cast<long>(half)),
            std::vector<DotLine>(lines.begin() + static_cast<long>(half), lines.end()));
  // One user unit is 4000 / 100 = 40 units, so the window's 50 lies at row 2000. PD100,0 would
  // reach row 4000 if the window were lost at the page end.
  for (const DotLine& l : lines) EXPECT_LE(std::max(l.row1, l.row2), 2000) << l;  // IW stays
}

TEST(FullText, LabelTextIsDrawnNotRun) {
  // The second program changes the label terminator to @ with DT, so both ways of ending a label
  // are covered.
  for (const char* hpgl : {"LBPD5000,5000\x03", "DT@;LBPD5000,5000@"}) {
    FullFixture f;
    const auto lines = f.lines(hpgl);
    EXPECT_FALSE(lines.empty()) << hpgl;  // the letters' strokes
    // Run as a command, PD5000,5000 would draw to 5000; the letters stay well below 3000.
    for (const DotLine& l : lines) EXPECT_LT(std::max(l.row2, l.col2), 3000) << hpgl << " " << l;
  }
}

// The semicolon inside the quotes does not end the CO, and those inside the second escape sequence
// do not end it either, as it runs to its colon. The PD after that sequence goes on from 10,0, so
// the pen's state is untouched.
TEST(FullText, CommentsAndEscapesAreNotReadAsCommands) {
  expectLines({
      {"CO Draw PD here;PD10,0;", {{0, 0, 10, 0}}, "CO without quotes runs to the ;"},
      {"CO\"PD;PU\";PD10,0;", {{0, 0, 10, 0}}, "CO with quotes"},
      {"BP1,\"PD1,1\";PD10,0;", {{0, 0, 10, 0}}, "quoted parameters are stepped over"},
      {"\x1B%-1BPD10,0;\x1B.I81;;17:PD10,10;",
       {{0, 0, 10, 0}, {10, 0, 10, 10}},
       "escape sequences are stepped over"},
  });
}

}  // namespace
}  // namespace qorda

namespace qorda {
namespace {

// The rows and columns an area's rings cover.
struct Box {
  double rowLow, columnLow, rowHigh, columnHigh;
};
// The box starts inside out, so the first point sets all four sides. Rings without points leave it
// that way, which is why callers assert that an area exists first.
Box boxOf(const std::vector<DotRing>& rings) {
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const DotRing& ring : rings) {
    for (const DotPoint& p : ring) {
      b.rowLow = std::min(b.rowLow, p.row);
      b.rowHigh = std::max(b.rowHigh, p.row);
      b.columnLow = std::min(b.columnLow, p.column);
      b.columnHigh = std::max(b.columnHigh, p.column);
    }
  }
  return b;
}

// A line along x spreads its width over the columns, half to each side: 1 mm gives 20, and the
// default 0.35 mm is 14 dots and gives 7. With WU1 the width is 1 per cent of the 5000 diagonal,
// 50 dots, so 25 to each side. Round and square ends reach half the width, 20 dots, beyond both
// end points; butt ends stop at them.
TEST(FullPenWidths, APenWidthDrawsTheLineAtItsTrueWidth) {
  struct WidthCase {
    const char* hpgl;
    Box box;  // of the first area
    const char* why;
  } cases[] = {
      {"PW1;PD100,0;", {0, -20, 100, 20}, "1 mm is 40 dots here; butt ends"},
      {"PW0.01;PD100,0;", {0, -0.5, 100, 0.5}, "below one dot: one dot wide"},
      {"PW1,2;SP2;PD100,0;", {0, -20, 100, 20}, "a width for pen 2"},
      {"PW1,2;SP1;PD100,0;", {0, -7, 100, 7}, "pen 1 keeps 0.35 mm"},
      {"PW1,10;SP2;PD100,0;", {0, -20, 100, 20}, "pen 10 is pen 2"},
      {"IP0,0,3000,4000;WU1;PW1;PD100,0;", {0, -25, 100, 25}, "WU 1: per cent of the diagonal"},
      {"PW1;LA1,4;PD100,0;", {-20, -20, 120, 20}, "LA round ends"},
      {"PW1;LA1,2;PD100,0;", {-20, -20, 120, 20}, "LA square ends"},
  };
  for (const WidthCase& c : cases) {
    FullFixture f;
    f.run(c.hpgl);
    // Once a PW has been read the stroke is filled as an area, so no line may reach the sink as
    // well.
    EXPECT_TRUE(f.sink.lines.empty()) << c.hpgl;
    ASSERT_FALSE(f.sink.areas.empty()) << c.hpgl;
    const Box b = boxOf(f.sink.areas.front());
    EXPECT_NEAR(c.box.rowLow, b.rowLow, 0.5) << c.hpgl << ": " << c.why;
    EXPECT_NEAR(c.box.rowHigh, b.rowHigh, 0.5) << c.hpgl << ": " << c.why;
    EXPECT_NEAR(c.box.columnLow, b.columnLow, 0.01) << c.hpgl << ": " << c.why;
    EXPECT_NEAR(c.box.columnHigh, b.columnHigh, 0.01) << c.hpgl << ": " << c.why;
  }
  // Without PW the pen shape of the settings draws: lines, no areas.
  FullFixture f;
  // No PW comes before this line, so it stays a line that carries pen index 3 for SP4.
  f.run("SP4;PD100,0;");
  EXPECT_TRUE(f.sink.areas.empty());
  EXPECT_EQ((std::vector<DotLine>{{0, 0, 100, 0, 3}}), f.sink.lines);
}

TEST(FullPenWidths, AWideStrokeIsClippedToTheWindow) {
  FullFixture f;
  // The stroke is 40 dots wide around column 10, so it covers columns -10 to 30 and rows 0 to 100.
  // The window cuts that to columns 0 to 30 and rows 0 to 50.
  f.run("IW0,0,50,50;PW1;PU0,10;PD100,10;");
  ASSERT_EQ(1u, f.sink.areas.size());
  const Box b = boxOf(f.sink.areas.front());
  EXPECT_NEAR(0, b.rowLow, 1e-9);
  EXPECT_NEAR(50, b.rowHigh, 1e-9);
  EXPECT_NEAR(0, b.columnLow, 1e-9);
  EXPECT_NEAR(30, b.columnHigh, 1e-9);
}

TEST(FullPolygons, PathsInPolygonModeGoToThePolygonNotThePaper) {
  FullFixture f;
  // The pen's place when PM0 is read, here the origin, is the first corner. The two PD points make
  // it a triangle, which FP fills as one area.
  f.run("PM0;PD100,0,100,100;PM2;FP;");
  EXPECT_TRUE(f.sink.lines.empty());
  ASSERT_EQ(1u, f.sink.areas.size());
  const Box b = boxOf(f.sink.areas.front());
  EXPECT_NEAR(0, b.rowLow, 1e-9);
  EXPECT_NEAR(100, b.rowHigh, 1e-9);
  EXPECT_NEAR(100, b.columnHigh, 1e-9);

  FullFixture circle;
  // The PD comes after PM2 and so draws on the paper again; it is the only line that may appear.
  circle.run("PU50,50;PM0;CI10;PM2;FP;PD60,50;");
  ASSERT_EQ(1u, circle.sink.areas.size());
  const Box c = boxOf(circle.sink.areas.front());
  EXPECT_NEAR(40, c.rowLow, 0.25);  // chords within a quarter dot
  EXPECT_NEAR(60, c.columnHigh, 0.25);
  // The pen is back at the centre after the circle.
  EXPECT_EQ((std::vector<DotLine>{{50, 50, 60, 50}}), circle.sink.lines);
}

// Takes ints so that codes above 127 and character literals can stand in one list. The semicolon
// added at the end closes the PE.
std::string pe(std::initializer_list<int> bytes) {
  std::string s = "PE";
  for (int b : bytes) s += static_cast<char>(b);
  return s + ";";
}

// A number n is sign-folded (2|n| + 1 when negative) and written in base
// 64, lowest digit first: 63 + digit, the last one 191 + digit (7-bit
// form: base 32, 63 + digit and 95 + digit).
TEST(FullEncodedPolyline, PeDecodesItsFlagsAndNumbers) {
  // The temporary strings behind c_str() live until the end of this whole call, long enough for
  // expectLines. As an example, 71 and 194 give the digits 8 and 3, so 8 + 3 * 64 = 200, which is
  // even and unfolds to 100; 202 gives 11, which is odd and unfolds to -5.
  expectLines({
      {pe({211, 191}).c_str(), {{0, 0, 10, 0}}, "(10, 0) relative, pen down"},
      {pe({'<', 201, 201, 211, 191, '=', 191, 191}).c_str(),
       {{5, 5, 15, 5}, {15, 5, 0, 0}},
       "a pen-up move, a relative line, an absolute one"},
      {pe({71, 194, 202}).c_str(), {{0, 0, 100, -5}}, "two digits; a negative number"},
      {pe({'7', 's', '_'}).c_str(), {{0, 0, 10, 0}}, "7-bit numbers"},
      {pe({'7', 'G', 'e', '_'}).c_str(), {{0, 0, 100, 0}}, "two 7-bit digits"},
      {pe({'>', 193, 231, 191}).c_str(), {{0, 0, 10, 0}}, "one fractional bit"},
      {pe({':', 195, 211, 191}).c_str(), {{0, 0, 10, 0, 1}}, "pen 2 selected"},
      {(pe({211, 191}) + "PA20,0;").c_str(), {{0, 0, 10, 0}}, "the pen is up again after"},
      {(pe({' ', 211, '\n', 191})).c_str(), {{0, 0, 10, 0}}, "other bytes are stepped over"},
  });
}

TEST(FullText, APrinterResetIsInAndPclTextIsSkipped) {
  // The literals are split after \x1B because E is a hex digit too and would otherwise be read as
  // part of the escape.
  expectLines({
      {"\x1B"
       "EPD10,10;\x1B%0BPU0,0;PD20,0;",
       {{0, 0, 20, 0}},
       "after ESC E the bytes up to ESC % 0 B are PCL"},
      {"IP0,0,10,10;SC0,1,0,1;\x1B"
       "E\x1B%1BPU0,0;PD1,1;",
       {{0, 0, 1, 1}},
       "the reset ends the scaling"},
  });
}

}  // namespace
}  // namespace qorda

#include "print/interp/full/label_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/label_fixture.h"

namespace qorda {
namespace {

using testing::LabelFixture;
using testing::text;

// The target's plotter has 40 units per millimetre and P1, P2 at (0, 0)
// and (10000, 8000).  SI0.3,0.5 makes a character 120 units wide and 200
// high: one grid column and one grid row are 20 units, a cell 180 units
// and a line 400.
const std::string kSize = "SI0.3,0.5;";

// The "A" of the font: from the baseline's start to the apex at column 5,
// down to column 6 on the baseline, then the bar at row 10.
struct Drawn {
  std::string firstStroke;
  std::string pen;
};

Drawn drawn(const std::string& hpgl) {
  LabelFixture f;
  f.run(hpgl);
  if (f.target.strokes.empty()) return {"", text(f.target.pen)};
  return {text(f.target.strokes[0]), text(f.target.pen)};
}

TEST(LabelCommands, SizeFollowsSiSrAndTheFont) {
  struct Case {
    std::string hpgl;
    Drawn expected;
  };
  const Case cases[] = {
      // No size set: SR's 0.75 % and 1.5 % of P2 - P1, 75 by 120 units.
      {"LBA\x03", {"(0,0) (62.5,120) (75,0)", "(112.5,0)"}},
      {"SI0.3,0.5;IN;LBA\x03", {"(0,0) (62.5,120) (75,0)", "(112.5,0)"}},
      {kSize + "SR;LBA\x03", {"(0,0) (62.5,120) (75,0)", "(112.5,0)"}},
      // SI alone: 0.19 by 0.27 cm.
      {"SI;LBA\x03", {"(0,0) (63.333,108) (76,0)", "(114,0)"}},
      {kSize + "LBA\x03", {"(0,0) (100,200) (120,0)", "(180,0)"}},
      // One parameter is not a size.
      {"SI0.3;LBA\x03", {"(0,0) (62.5,120) (75,0)", "(112.5,0)"}},
      {"SR1,2;LBA\x03", {"(0,0) (83.333,160) (100,0)", "(150,0)"}},
      // A relative size follows P1 and P2 set after it.
      {"SR1,2;IP0,0,5000,4000;LBA\x03", {"(0,0) (41.667,80) (50,0)", "(75,0)"}},
      // P2 left of P1 mirrors the characters.
      {"IP10000,0,0,8000;LBA\x03", {"(0,0) (-62.5,120) (-75,0)", "(-112.5,0)"}},
      // SL: x moves by 0.5 y; the advance stays.
      {kSize + "SL0.5;LBA\x03", {"(0,0) (200,200) (120,0)", "(180,0)"}},
      {kSize + "SL0.5;SL;LBA\x03", {"(0,0) (100,200) (120,0)", "(180,0)"}},
      // 10 characters per inch advance 101.6 units; 23 points are twice
      // the 0.27 cm capitals of 11.5 points.
      {"SD3,10,4,23;LBA\x03", {"(0,0) (56.444,216) (67.733,0)", "(101.6,0)"}},
      // Proportional spacing takes the width from the height.
      {"SD2,1,4,11.5;LBA\x03", {"(0,0) (63.333,108) (76,0)", "(114,0)"}},
      // The last of SI, SR and a font size rules.
      {"SD4,23;" + kSize + "LBA\x03", {"(0,0) (100,200) (120,0)", "(180,0)"}},
      {kSize + "SD4,23;LBA\x03", {"(0,0) (62.716,216) (75.259,0)", "(112.889,0)"}},
      {"SD4,23;SD;LBA\x03", {"(0,0) (62.716,108) (75.259,0)", "(112.889,0)"}},
      // Italic leans a quarter of the height.
      {kSize + "SD5,1;LBA\x03", {"(0,0) (150,200) (120,0)", "(180,0)"}},
  };
  for (const Case& c : cases) {
    Drawn d = drawn(c.hpgl);
    EXPECT_EQ(c.expected.firstStroke, d.firstStroke) << c.hpgl;
    EXPECT_EQ(c.expected.pen, d.pen) << c.hpgl;
  }
}

TEST(LabelCommands, DirectionAndPath) {
  struct Case {
    std::string hpgl;
    Drawn expected;
  };
  const Case cases[] = {
      // Along +y: the glyph's x runs up, its y to the left.
      {"DI0,1;LBA\x03", {"(0,0) (-200,100) (0,120)", "(0,180)"}},
      {"DI0,1;DI;LBA\x03", {"(0,0) (100,200) (120,0)", "(180,0)"}},
      {"DI0,1;DI0,0;LBA\x03", {"(0,0) (-200,100) (0,120)", "(0,180)"}},
      // Writing along (0.8, 0.6), absolute or as 1 % of P2 - P1 each way.
      {"IP0,0,4000,3000;DI4,3;LBA\x03", {"(0,0) (-40,220) (96,72)", "(144,108)"}},
      {"IP0,0,4000,3000;DR1,1;LBA\x03", {"(0,0) (-40,220) (96,72)", "(144,108)"}},
      {"DR1,1;IP0,0,3000,4000;LBA\x03", {"(0,0) (-100,200) (72,96)", "(108,144)"}},
      // DV 1 stacks the characters downward a line apart, 2 writes
      // leftward, 3 upward; the first character stands on the pen.
      {"DV1;LBA\x03", {"(0,0) (100,200) (120,0)", "(0,-400)"}},
      {"DV2;LBA\x03", {"(0,0) (100,200) (120,0)", "(-180,0)"}},
      {"DV3;LBA\x03", {"(0,0) (100,200) (120,0)", "(0,400)"}},
      {"DV3;DV;LBA\x03", {"(0,0) (100,200) (120,0)", "(180,0)"}},
      {"DV3;DV4;LBA\x03", {"(0,0) (100,200) (120,0)", "(0,400)"}},
      {"DI0,1;DV1;LBA\x03", {"(0,0) (-200,100) (0,120)", "(400,0)"}},
  };
  for (const Case& c : cases) {
    Drawn d = drawn(kSize + c.hpgl);
    EXPECT_EQ(c.expected.firstStroke, d.firstStroke) << c.hpgl;
    EXPECT_EQ(c.expected.pen, d.pen) << c.hpgl;
  }
}

// Where each "A" of a label starts (an "A" is two strokes, the first from
// its bottom left), and where the pen ends.
struct Placement {
  std::vector<std::string> corners;
  std::string pen;
  bool operator==(const Placement&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placement& p) {
  for (const std::string& c : p.corners) out << c << " ";
  return out << "pen " << p.pen;
}

Placement placement(const std::string& hpgl) {
  LabelFixture f;
  f.run(hpgl);
  Placement p;
  for (size_t i = 0; i < f.target.strokes.size(); i += 2)
    p.corners.push_back(text(f.target.strokes[i][0]));
  p.pen = text(f.target.pen);
  return p;
}

// Both labels draw the same strokes and leave the pen at the same place.
void expectSameDrawing(const std::string& hpgl, const std::string& same) {
  LabelFixture f;
  f.run(hpgl);
  LabelFixture g;
  g.run(same);
  ASSERT_EQ(g.target.strokes.size(), f.target.strokes.size()) << hpgl;
  for (size_t i = 0; i < f.target.strokes.size(); ++i)
    EXPECT_EQ(text(g.target.strokes[i]), text(f.target.strokes[i])) << hpgl << " stroke " << i;
  EXPECT_EQ(text(g.target.pen), text(f.target.pen)) << hpgl;
}

TEST(LabelCommands, OriginPlacesTheLabelAroundThePen) {
  struct Case {
    int origin;
    std::string corner;
    std::string pen;
  };
  // "AA" spans 300 units from the first character's left to the second's
  // right; 11 to 19 stand off half a character (60 across, 100 up).  The
  // pen follows the label along its line, where the next character would
  // go, but stays on its own line.
  const Case cases[] = {
      {1, "(0,0)", "(360,0)"},       {2, "(0,-100)", "(360,0)"},     {3, "(0,-200)", "(360,0)"},
      {4, "(-150,0)", "(210,0)"},    {5, "(-150,-100)", "(210,0)"},  {6, "(-150,-200)", "(210,0)"},
      {7, "(-300,0)", "(60,0)"},     {8, "(-300,-100)", "(60,0)"},   {9, "(-300,-200)", "(60,0)"},
      {11, "(60,100)", "(420,0)"},   {12, "(60,-100)", "(420,0)"},   {13, "(60,-300)", "(420,0)"},
      {14, "(-150,100)", "(210,0)"}, {15, "(-150,-100)", "(210,0)"}, {16, "(-150,-300)", "(210,0)"},
      {17, "(-360,100)", "(0,0)"},   {18, "(-360,-100)", "(0,0)"},   {19, "(-360,-300)", "(0,0)"},
  };
  for (const Case& c : cases) {
    Placement p = placement(kSize + "LO" + std::to_string(c.origin) + ";LBAA\x03");
    ASSERT_EQ(2u, p.corners.size()) << c.origin;
    EXPECT_EQ(c.corner, p.corners[0]) << c.origin;
    EXPECT_EQ(c.pen, p.pen) << c.origin;
  }
  // Written up the page the origin turns with the label, and the pen still
  // ends on its own line.
  EXPECT_EQ((Placement{{"(100,60)", "(100,240)"}, "(0,420)"}),
            placement(kSize + "DI0,1;LO12;LBAA\x03"));
  // An origin the language does not have keeps the one in force; LO alone
  // is 1.
  EXPECT_EQ("(-300,0)", placement(kSize + "LO7;LO10;LBAA\x03").corners.at(0));
  EXPECT_EQ("(0,0)", placement(kSize + "LO7;LO;LBAA\x03").corners.at(0));
  // A carriage return at the end leaves the pen on the line's start, and
  // an empty label leaves it where it was.
  EXPECT_EQ("(0,0)", placement(kSize + "LO18;LBAA\r\x03").pen);
  EXPECT_EQ("(0,0)", placement(kSize + "LO5;LB\x03").pen);
  EXPECT_EQ("(0,-400)", placement(kSize + "LO18;LBAA\r\n\x03").pen);
  // Each line is placed by its own length: 300 units, then 660; the pen
  // ends on the second line's own line, a line under the first.
  EXPECT_EQ((Placement{{"(-150,-200)", "(30,-200)", "(-330,-600)", "(-150,-600)", "(30,-600)",
                        "(210,-600)"},
                       "(390,-400)"}),
            placement(kSize + "LO6;LBAA\r\nAAAA\x03"));
}

// A number beyond every integer names no kind, set, path or origin: the
// command changes nothing (it must not be converted to an integer as it
// stands, which has no result).
TEST(LabelCommands, NumbersBeyondEveryIntegerChangeNothing) {
  const std::string huge = "55555555555555555555555555555555555555";
  const Placement plain = placement(kSize + "LBAA\x03");
  for (const std::string& command :
       {"SD" + huge + ",1;", "SD1," + huge + ";", "AD" + huge + ",2;", "CS" + huge + ";",
        "DV" + huge + ";", "DV0," + huge + ";", "LO" + huge + ";", "LO-" + huge + ";"}) {
    EXPECT_EQ(plain, placement(kSize + command + "LBAA\x03")) << command;
  }
}

TEST(LabelCommands, BufferedLabelIsPlacedAsOneBlock) {
  // "AA" over "AAAA": the block is 660 units wide (the longer line) and 600
  // high, from the last baseline to the top of the first line's capitals;
  // its lines start at its left, and the pen ends after the last line, on
  // that line's own line.
  const std::pair<int, Placement> cases[] = {
      {1, {{"(0,400)", "(180,400)", "(0,0)", "(180,0)", "(360,0)", "(540,0)"}, "(720,0)"}},
      {5,
       {{"(-330,100)", "(-150,100)", "(-330,-300)", "(-150,-300)", "(30,-300)", "(210,-300)"},
        "(390,-200)"}},
      {9,
       {{"(-660,-200)", "(-480,-200)", "(-660,-600)", "(-480,-600)", "(-300,-600)", "(-120,-600)"},
        "(60,-400)"}},
      // Centred, half a character over the pen.
      {14,
       {{"(-330,500)", "(-150,500)", "(-330,100)", "(-150,100)", "(30,100)", "(210,100)"},
        "(390,0)"}},
  };
  for (const auto& [origin, expected] : cases) {
    EXPECT_EQ(expected,
              placement(kSize + "LO" + std::to_string(origin) + ";BLAA\r\nAAAA\x03PA0,0;PB;"))
        << origin;
  }
  // A line is a block of its own, placed as the label would be; a buffered
  // label starts its lines at the pen, not where an earlier label began.
  expectSameDrawing(kSize + "LO18;BLAA\x03PB;", kSize + "LO18;LBAA\x03");
  expectSameDrawing(kSize +
                        "LBA\x03"
                        "BL\rA\x03PB;",
                    kSize + "LBA\x03LBA\x03");
}

TEST(LabelCommands, ControlCharactersMoveThePen) {
  struct Case {
    std::string hpgl;
    Placement expected;
  };
  const Case cases[] = {
      {"LBA\rA\x03", {{"(0,0)", "(0,0)"}, "(180,0)"}},
      {"LBA\nA\x03", {{"(0,0)", "(180,-400)"}, "(360,-400)"}},
      {"LBA\r\nA\x03", {{"(0,0)", "(0,-400)"}, "(180,-400)"}},
      {"LBAA\bA\x03", {{"(0,0)", "(180,0)", "(180,0)"}, "(360,0)"}},
      // Tab stops every 8 cells; a pen on a stop goes to the next.
      {"LBA\tA\x03", {{"(0,0)", "(1440,0)"}, "(1620,0)"}},
      {"LB\tA\x03", {{"(1440,0)"}, "(1620,0)"}},
      {"LBAAAAAAAA\tA\x03",
       {{"(0,0)", "(180,0)", "(360,0)", "(540,0)", "(720,0)", "(900,0)", "(1080,0)", "(1260,0)",
         "(2880,0)"},
        "(3060,0)"}},
      // Other control codes do nothing.
      {"LBA\x01\x1f"
       "A\x03",
       {{"(0,0)", "(180,0)"}, "(360,0)"}},
      // ES adds half a cell between characters and a line between lines.
      {"ES0.5,1;LBAA\r\nA\x03", {{"(0,0)", "(270,0)", "(0,-800)"}, "(270,-800)"}},
      {"ES0.5,1;ES;LBAA\x03", {{"(0,0)", "(180,0)"}, "(360,0)"}},
      // Line feeds turn with the path, and the other way with DV's second
      // parameter.
      {"DV0,1;LBA\r\nA\x03", {{"(0,0)", "(0,400)"}, "(180,400)"}},
      {"DV1;LBA\r\nA\x03", {{"(0,0)", "(-180,0)"}, "(-180,-400)"}},
      // A label goes on where the last one ended, and its carriage return
      // goes back to the start of that one, unless the pen was moved.
      {"LBA\x03LBA\x03", {{"(0,0)", "(180,0)"}, "(360,0)"}},
      {"LBA\x03LB\rA\x03", {{"(0,0)", "(0,0)"}, "(180,0)"}},
      {"LBA\x03PA1000,0;LB\rA\x03", {{"(0,0)", "(1000,0)"}, "(1180,0)"}},
      // CP alone: the start of the next line; CP spaces, lines (lines up).
      {"LBAA\x03"
       "CP;LBA\x03",
       {{"(0,0)", "(180,0)", "(0,-400)"}, "(180,-400)"}},
      {"CP;CP;LBA\x03", {{"(0,-800)"}, "(180,-800)"}},
      {"CP2,1;LBA\x03", {{"(360,400)"}, "(540,400)"}},
      {"LBA\x03"
       "CP-1,0;LBA\x03",
       {{"(0,0)", "(0,0)"}, "(180,0)"}},
      // CP's spaces and lines move the pen alone: a carriage return or a CP
      // alone still starts from the line the pen left.
      {"CP0,1;CP;LBA\x03", {{"(0,-400)"}, "(180,-400)"}},
      {"CP3,0;LBA\rA\x03", {{"(540,0)", "(0,0)"}, "(180,0)"}},
      {"CP0,-0.5;LBA\r\n\r\nA\x03", {{"(0,-200)", "(0,-800)"}, "(180,-800)"}},
      {"LBA\x03"
       "CP0,-1;LB\rA\x03",
       {{"(0,0)", "(0,0)"}, "(180,0)"}},
      {"DI0,1;CP1,1;LBA\x03", {{"(-400,180)"}, "(-400,360)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, placement(kSize + c.hpgl)) << c.hpgl;
}

TEST(LabelCommands, TerminatorTransparentDataAndBufferedLabels) {
  struct Case {
    std::string hpgl;
    Placement expected;
  };
  const Case cases[] = {
      {"DT*;LBAA*LBA*", {{"(0,0)", "(180,0)", "(360,0)"}, "(540,0)"}},
      // 03h is then a control code like the others.
      {"DT*;LBA\x03"
       "A*",
       {{"(0,0)", "(180,0)"}, "(360,0)"}},
      {"DT*;DT;LBA\x03", {{"(0,0)"}, "(180,0)"}},
      {"DT*,1;LBA*", {{"(0,0)"}, "(180,0)"}},
      // A label without terminator runs to the end of the file.
      {"LBAA", {{"(0,0)", "(180,0)"}, "(360,0)"}},
      {"LB\x03", {{}, "(0,0)"}},
      // TD 1: control codes are characters (the font has no glyph for them).
      {"TD1;LBA\rA\x03", {{"(0,0)", "(360,0)"}, "(540,0)"}},
      {"TD1;TD0;LBA\rA\x03", {{"(0,0)", "(0,0)"}, "(180,0)"}},
      {"TD1;IN;" + kSize + "LBA\rA\x03", {{"(0,0)", "(0,0)"}, "(180,0)"}},
      // BL keeps a label that PB draws at the pen of its time.
      {"BLAA\x03PA500,0;PB;", {{"(500,0)", "(680,0)"}, "(860,0)"}},
      {"BLA\x03PB;PB;", {{"(0,0)", "(180,0)"}, "(360,0)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, placement(kSize + c.hpgl)) << c.hpgl;

  // Mode 0 prints the terminator: the "*" follows the "A".
  LabelFixture f;
  f.run(kSize + "DT*,0;LBA*");
  EXPECT_EQ(2u + 3u, f.target.strokes.size());
  EXPECT_EQ("(360,0)", text(f.target.pen));
  // No limit on a label's length.
  LabelFixture g;
  g.run(kSize + "LB" + std::string(300, 'A') + "\x03");
  EXPECT_EQ(600u, g.target.strokes.size());
  EXPECT_EQ("(54000,0)", text(g.target.pen));
}

TEST(LabelCommands, CharacterSetsAndFontsDrawTheNearestGlyph) {
  const std::pair<std::string, std::string> cases[] = {
      // Shift out to the alternate set (German here) and back in; the
      // national characters are Roman-8's (A umlaut, U umlaut, sharp s,
      // pound).
      {"CA33;LB\x0e[\x0f[\x03", "AD1,277;LB\x0e\xD8\x0f[\x03"},
      {"CS33;LB[]~\x03", "SD1,277;LB\xD8\xDB\xDE\x03"},
      {"CS35;LB#\x03", "SD1,277;LB\xBB\x03"},
      {"SD1,39;LB[\x03", "SD1,277;LB\xD8\x03"},
      {"CS33;CS;LB[\x03", "LB[\x03"},
      // A set the font cannot show draws what ASCII has at that code.
      {"CS5;LB[\x03", "LB[\x03"},
      // The katakana set is the half-width katakana of Shift-JIS.
      {"CS8;LB1\x03", "LB\xB1\x03"},
      // Roman Extension (A grave, c cedilla, sharp s) is Roman-8's upper
      // half; set 7's upper half and the default set's stay katakana.
      {"CS7;LB!5^\x03", "SD1,277;LB\xA1\xB5\xDE\x03"},
      {"CS7;LB\xB1\x03", "LB\xB1\x03"},
      {"SD1,277;SD;LB\xB1\x03", "LB\xB1\x03"},
      // Latin-1 (0N): e acute, and the pound of A3h.
      {"SD1,14;LB\xE9\xA3\x03", "SD1,277;LB\xC5\xBB\x03"},
      // No set number reaches Roman-8 but its symbol set.
      {"CS-1;LB\xA1\x03", "LB\xA1\x03"},
      {"SI0.3,0.5;DI0,1;SL0.5;CS8;LB1\x03", "SI0.3,0.5;DI0,1;SL0.5;LB\xB1\x03"},
      // The alternate font's size and the standard one's.
      {"AD4,23;SA;LBA\x03", "SD4,23;LBA\x03"},
      {"AD4,23;LB\x0e"
       "A\x03",
       "SD4,23;LBA\x03"},
      {"AD4,23;SA;SS;LBA\x03", "SD4,23;SD;LBA\x03"},
      // Font choices and the label mode draw with the stroke font as ever.
      {"FI5;FN6;LM0;LBA\x03", "LBA\x03"},
      // Codes 80h to 9Fh have no glyph.
      {"LB\x80\x9f\x03", "LB  \x03"},
  };
  for (const auto& [hpgl, same] : cases) expectSameDrawing(hpgl, same);
}

TEST(LabelCommands, KatakanaTakeSizeSlantAndDirection) {
  // Half-width katakana "a", 02 E2 E3 C6 24 B5 B8 9C: its first stroke runs
  // (0,2) (6,2) (6,3) (4,6); slanted by 0.5 and turned to write along +y.
  Drawn d = drawn(kSize + "DI0,1;SL0.5;LB\xB1\x03");
  EXPECT_EQ("(-200,100) (-200,220) (-180,210) (-120,140)", d.firstStroke);
  EXPECT_EQ("(0,180)", d.pen);
}

// Every stroke of a label, and the pen after it.
std::vector<std::string> allStrokes(const std::string& hpgl) {
  LabelFixture f;
  f.run(hpgl);
  std::vector<std::string> out;
  for (const auto& stroke : f.target.strokes) out.push_back(text(stroke));
  out.push_back("pen " + text(f.target.pen));
  return out;
}

TEST(LabelCommands, GlyphsStandUprightAndTakeTheirAccents) {
  using Strokes = std::vector<std::string>;
  const std::pair<std::string, Strokes> cases[] = {
      // The font's "H" leans a column over its height; upright its stems
      // stand at the character's left and right edge.
      {"LBH\x03", {"(0,0) (0,200)", "(120,200) (120,0)", "(12,100) (108,100)", "pen (180,0)"}},
      // SL slants the upright glyph.
      {"SL0.5;LBH\x03",
       {"(0,0) (100,200)", "(220,200) (120,0)", "(62,100) (158,100)", "pen (180,0)"}},
      // E acute of the Roman Extension: the upright "E", then the acute
      // above the capital's top (y 200).
      {"CS7;LB\\\x03",
       {"(120,0) (0,0) (0,200) (120,200)", "(12,100) (84,100)", "(80,260) (40,220)",
        "pen (180,0)"}},
      // c cedilla: the "c" and the cedilla below the baseline.
      {"CS7;LB5\x03",
       {"(120,100) (100,120) (20,120) (0,100) (0,20) (20,0) (100,0) (120,20)",
        "(60,0) (60,-20) (80,-40) (40,-60)", "pen (180,0)"}},
      // Set 5's square marker is centred on the middle of the baseline.
      {"CS5;LBA\x03", {"(0,60) (120,60) (120,-60) (0,-60) (0,60)", "pen (180,0)"}},
  };
  for (const auto& [hpgl, expected] : cases) EXPECT_EQ(expected, allStrokes(kSize + hpgl)) << hpgl;
}

TEST(LabelCommands, BoldDrawsEachStrokeWider) {
  LabelFixture f;
  f.run(kSize + "SD6,3;LBA\x03");
  // Weight 3 adds two passes, 8 and 16 units along the line of writing.
  ASSERT_EQ(6u, f.target.strokes.size());
  EXPECT_EQ("(0,0) (100,200) (120,0)", text(f.target.strokes[0]));
  EXPECT_EQ("(8,0) (108,200) (128,0)", text(f.target.strokes[1]));
  EXPECT_EQ("(16,0) (116,200) (136,0)", text(f.target.strokes[2]));
  EXPECT_EQ("(20,40) (120,40)", text(f.target.strokes[3]));
}

TEST(LabelCommands, SymbolModeCentresTheSymbolOnEveryVertex) {
  LabelFixture f;
  f.run(kSize + "SM*;PA1000,1000;");
  // "*" is 3339 1458 5418: its first stroke from (3,3) to (3,9), with the
  // character's middle (60, 100 from its bottom left) on the vertex.
  ASSERT_EQ(3u, f.target.strokes.size());
  EXPECT_EQ("(1000,1080) (1000,960)", text(f.target.strokes[0]));
  EXPECT_EQ(0, f.target.moves);
  EXPECT_EQ("(1000,1000)", text(f.target.pen));

  const std::pair<std::string, size_t> cases[] = {
      {"SM*;PA0,0,100,0;", 6},
      {"SM*;SM;PA0,0;", 0},
      {"SM*;IN;PA0,0;", 0},
      // SM followed by a separator ends symbol mode too.
      {"SM*;SM PA0,0;", 0},
  };
  for (const auto& [hpgl, strokes] : cases) {
    LabelFixture g;
    g.run(hpgl);
    EXPECT_EQ(strokes, g.target.strokes.size()) << hpgl;
  }
}

}  // namespace
}  // namespace qorda

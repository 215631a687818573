#include "print/interp/full/fill_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "print/interp/plot_file_reader.h"
#include "testing/mnemonic_loop.h"
#include "testing/point_text.h"

namespace qorda {
namespace {

using testing::number;
using testing::text;

std::string text(const DotRing& ring) {
  std::string out;
  for (DotPoint p : ring)
    out += (out.empty() ? "(" : " (") + number(p.row) + "," + number(p.column) + ")";
  return out;
}

std::string text(const std::vector<DotRing>& rings) {
  std::string out;
  for (const DotRing& r : rings) out += (out.empty() ? "" : " | ") + text(r);
  return out;
}

// Rows from x, columns from y, `dotsPerUnit` each (rows stretched by
// `rowStretch`); user units are `userScale` plotter units.
class FakeFillTarget : public FillTarget {
 public:
  PlotPoint penPosition() const override { return pen; }
  void movePen(PlotPoint to) override { pen = to; }
  void drawStroke(const std::vector<PlotPoint>& points) override { strokes.push_back(points); }
  PlotPoint scalingPoint1() const override { return {0, 0}; }
  PlotPoint scalingPoint2() const override { return {600, 800}; }
  double plotterUnitsPerMm() const override { return 40; }

  DotPoint toDots(PlotPoint p) const override {
    return {p.x * dotsPerUnit * rowStretch, p.y * dotsPerUnit};
  }
  void clipWindowDots(double& rowLow, double& columnLow, double& rowHigh,
                      double& columnHigh) const override {
    rowLow = window[0];
    columnLow = window[1];
    rowHigh = window[2];
    columnHigh = window[3];
  }
  void addArea(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) override {
    areas.push_back({rings, rule, style});
  }
  void drawEdge(const std::vector<PlotPoint>& ring) override { edges.push_back(ring); }
  double scalingDiagonal() const override { return 1000; }
  PlotPoint toPlotterUnits(PlotPoint current) const override {
    return {current.x * userScale, current.y * userScale};
  }
  double lengthToPlotterUnits(double current) const override { return current * userScale; }
  void drawEdgeLine(const std::vector<PlotPoint>& polyline) override {
    edgeLines.push_back(polyline);
  }
  int selectedPen() const override { return pen_; }
  bool penIsDown() const override { return penDown; }

  struct Filed {
    std::vector<DotRing> rings;
    FillRule rule;
    FillStyle style;
  };
  PlotPoint pen;
  bool penDown = false;
  int pen_ = 1;
  double dotsPerUnit = 0.5;
  double rowStretch = 1;
  double userScale = 1;
  double window[4] = {-1e9, -1e9, 1e9, 1e9};
  std::vector<Filed> areas;
  std::vector<std::vector<PlotPoint>> edges, edgeLines, strokes;
};

// Runs a plot file through the fill commands.  The loop itself knows PU,
// PD and PA (absolute points, handed to the polygon buffer in polygon
// mode), SP, and IN (the fill reset).
class FillFixture {
 public:
  void run(const std::string& hpgl) {
    loop.run(hpgl, reader, scanner, [this](uint8_t a, uint8_t b) { command(a, b); });
  }

  const FillStyle& lastStyle() const { return target.areas.back().style; }

  FakeFillTarget target;
  PlotFileReader reader;
  ParamScanner scanner{reader};
  FillCommands fills{scanner, target};

 private:
  void command(uint8_t a, uint8_t b) {
    const std::string m{static_cast<char>(a), static_cast<char>(b)};
    if (m == "IN") {
      fills.reset();
    } else if (m == "SP") {
      target.pen_ = static_cast<int>(nextNumber(scanner));
    } else if (m == "PU" || m == "PD" || m == "PA") {
      if (m != "PA") target.penDown = m == "PD";
      while (scanNumber(scanner)) {
        const double x = scanner.lastNumber;
        const PlotPoint p{x, nextNumber(scanner)};
        if (fills.polygonModeActive()) fills.polygonPoint(p, target.penDown);
        target.pen = p;
      }
    } else if (fills.execute(a, b)) {
      return;
    }
    skipParameters(scanner);
  }

  testing::MnemonicLoop loop;
};

TEST(FillCommandsTest, RectanglesFromThePenToACorner) {
  struct Case {
    const char* hpgl;
    double userScale;
    const char* ring;  // plotter units
  };
  const Case cases[] = {
      {"PA100,200;RA300,500;", 1, "(100,200) (300,200) (300,500) (100,500)"},
      {"PA100,200;RR200,300;", 1, "(100,200) (300,200) (300,500) (100,500)"},
      {"PA100,200;RA-50,0;", 1, "(100,200) (-50,200) (-50,0) (100,0)"},
      {"PA100,200;RA300,500;", 2, "(100,200) (600,200) (600,1000) (100,1000)"},
      {"PA100,200;RR200,300;", 2, "(100,200) (500,200) (500,800) (100,800)"},
  };
  for (const Case& c : cases) {
    FillFixture f;
    f.target.userScale = c.userScale;
    f.run(c.hpgl);
    ASSERT_EQ(1u, f.target.areas.size()) << c.hpgl;
    EXPECT_EQ(FillRule::kEvenOdd, f.target.areas[0].rule);
    EXPECT_EQ(FillStyle::Kind::kSolid, f.lastStyle().kind);
    std::vector<PlotPoint> corners;
    for (DotPoint d : f.target.areas[0].rings.at(0)) corners.push_back({d.row * 2, d.column * 2});
    EXPECT_EQ(c.ring, text(corners)) << c.hpgl;
    EXPECT_EQ("(100,200)", text({f.target.pen}));  // the pen stays
    EXPECT_TRUE(f.target.edges.empty());

    // EA and ER edge the same rectangle and fill nothing.
    std::string edged = c.hpgl;
    edged[edged.find('R', 10)] = 'E';
    FillFixture e;
    e.target.userScale = c.userScale;
    e.run(edged);
    EXPECT_TRUE(e.target.areas.empty());
    ASSERT_EQ(1u, e.target.edges.size()) << edged;
    EXPECT_EQ(c.ring, text(e.target.edges[0]));
  }
  // Without both coordinates nothing is drawn.
  FillFixture f;
  f.run("PA100,200;RA300;RR;EA5;ER;");
  EXPECT_TRUE(f.target.areas.empty());
  EXPECT_TRUE(f.target.edges.empty());
  // Further pairs are further corners from the pen.
  f.run("PA0,0;RA0,0,400,200;ER20,40,60;");
  ASSERT_EQ(2u, f.target.areas.size());
  EXPECT_EQ("(0,0) (200,0) (200,100) (0,100)", text(f.target.areas[1].rings));
  ASSERT_EQ(1u, f.target.edges.size());
  EXPECT_EQ("(0,0) (20,0) (20,40) (0,40)", text(f.target.edges[0]));
}

TEST(FillCommandsTest, PolygonBufferWithSubpolygonsAndPenUpPoints) {
  FillFixture f;
  f.run(
      "PA0,0;PM0;PD100,0,100,100;PU200,200;PM1;"  // a pen-up point still bounds the fill
      "PU500,500;PD600,500,600,600;PM1;"          // a new subpolygon from a pen-up point
      "PD700,700;PM2;"                            // one from the pen's position
      "FP;FP1;EP;");
  ASSERT_EQ(2u, f.target.areas.size());
  EXPECT_EQ("(0,0) (50,0) (50,50) (100,100) | (250,250) (300,250) (300,300)",
            text(f.target.areas[0].rings));  // the two-point subpolygon fills nothing
  EXPECT_EQ(FillRule::kEvenOdd, f.target.areas[0].rule);
  EXPECT_EQ(FillRule::kNonZero, f.target.areas[1].rule);
  EXPECT_EQ(text(f.target.areas[0].rings), text(f.target.areas[1].rings));
  // Edges where the pen was down; the first subpolygon was closed with the
  // pen up, so its closing edge is not drawn.
  ASSERT_EQ(1u, f.target.edgeLines.size());
  EXPECT_EQ("(0,0) (100,0) (100,100)", text(f.target.edgeLines[0]));
  ASSERT_EQ(2u, f.target.edges.size());
  EXPECT_EQ("(500,500) (600,500) (600,600)", text(f.target.edges[0]));
  EXPECT_EQ("(600,600) (700,700)", text(f.target.edges[1]));
  EXPECT_FALSE(f.fills.polygonModeActive());
}

// The closing edge takes the pen as it is when the subpolygon is closed:
// an open path edged with EP (as plotting programs write wide polylines)
// lifts the pen before PM 2.  FP closes every subpolygon all the same.
TEST(FillCommandsTest, ClosingEdgeOnlyWithThePenDown) {
  struct Case {
    const char* hpgl;
    const char* edge;  // a closed ring, else ""
    const char* line;  // an open stretch, else ""
  };
  const Case cases[] = {
      {"PA0,0;PM0;PD;PA4000,0,4000,4000;PU;PM2;EP;", "", "(0,0) (4000,0) (4000,4000)"},
      {"PA0,0;PM0;PD;PA4000,0,4000,4000;PM2;EP;", "(0,0) (4000,0) (4000,4000)", ""},
      // PM 2 right after PM 1 does not reopen the closed subpolygon.
      {"PA0,0;PM0;PD;PA4000,0,4000,4000;PM1;PU;PM2;EP;", "(0,0) (4000,0) (4000,4000)", ""},
      {"PA0,0;PM0;PD;PA4000,0,4000,4000;PU;PM1;PD;PM2;EP;", "", "(0,0) (4000,0) (4000,4000)"},
  };
  for (const Case& c : cases) {
    FillFixture f;
    f.run(std::string("IN;SP1;") + c.hpgl + "FP;");
    std::vector<PlotPoint> edge, line;
    if (!f.target.edges.empty()) edge = f.target.edges.at(0);
    if (!f.target.edgeLines.empty()) line = f.target.edgeLines.at(0);
    EXPECT_EQ(c.edge, text(edge)) << c.hpgl;
    EXPECT_EQ(c.line, text(line)) << c.hpgl;
    EXPECT_EQ(*c.edge ? 1u : 0u, f.target.edges.size()) << c.hpgl;
    EXPECT_EQ(*c.line ? 1u : 0u, f.target.edgeLines.size()) << c.hpgl;
    ASSERT_EQ(1u, f.target.areas.size()) << c.hpgl;
    EXPECT_EQ("(0,0) (2000,0) (2000,2000)", text(f.target.areas[0].rings)) << c.hpgl;
  }
}

TEST(FillCommandsTest, PolygonModeHoldsTheFillsUntilItEnds) {
  FillFixture f;
  f.run("PA0,0;PM0;PD100,0,0,100;FP;EP;RA50,50;WG10,0,90;PM0;PD0,0;PM2;");
  EXPECT_TRUE(f.target.areas.empty());  // nothing is drawn in polygon mode
  EXPECT_TRUE(f.target.edges.empty());
  f.run("FP;FP;");  // the buffer stays for as many fills as asked
  ASSERT_EQ(2u, f.target.areas.size());
  EXPECT_EQ("(0,0) (50,0) (0,50) (0,0)", text(f.target.areas[1].rings));
  // A rectangle or wedge takes the buffer's place.
  f.run("PA0,0;RA10,10;FP;");
  ASSERT_EQ(4u, f.target.areas.size());
  EXPECT_EQ(text(f.target.areas[2].rings), text(f.target.areas[3].rings));
  // An empty buffer, and PM 1 or 2 outside polygon mode, do nothing.
  FillFixture g;
  g.run("PM1;PM2;FP;EP;PD10,10;");
  EXPECT_TRUE(g.target.areas.empty());
  EXPECT_TRUE(g.target.edges.empty());
}

// A circle in polygon mode is a subpolygon of its own, as the interpreter
// hands it: closed before, its first point pen up, closed after.
TEST(FillCommandsTest, CircleInPolygonModeIsItsOwnSubpolygon) {
  FillFixture f;
  f.target.pen = {100, 100};
  f.run("PM0;");
  f.fills.closeSubpolygon();
  f.fills.polygonPoint({200, 100}, false);
  f.fills.polygonPoint({100, 200}, false);
  f.fills.polygonPoint({0, 100}, false);
  f.fills.polygonPoint({100, 0}, false);
  f.fills.closeSubpolygon();
  f.run("PD300,300;PM2;FP;");
  ASSERT_EQ(1u, f.target.areas.size());
  // The pen's point of PM 0 alone fills nothing; after the circle the next
  // pen-down point starts from the centre, where the pen stays.
  EXPECT_EQ("(100,50) (50,100) (0,50) (50,0)", text(f.target.areas[0].rings));
  f.run("EP;");
  ASSERT_EQ(1u, f.target.edges.size());
  EXPECT_EQ("(100,100) (300,300)", text(f.target.edges[0]));  // the circle was pen up
}

TEST(FillCommandsTest, WedgesFromThePen) {
  // Radius 100 units is 50 dots here: the arc is cut into chords of 0.2
  // radians (no chord further than a quarter dot from the arc), whatever
  // chord angle the command gives.
  struct Case {
    const char* hpgl;
    size_t points;  // the ring's, the pen's point included for a wedge
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"PA1000,1000;WG100,0,90;", 10, "(1000,1000) (1100,1000)", "(1000,1100)"},
      {"PA1000,1000;WG100,0,90,45;", 10, "(1000,1000) (1100,1000)", "(1000,1100)"},
      {"PA1000,1000;WG100,90,-90,5;", 10, "(1000,1000) (1000,1100)", "(1100,1000)"},
      {"PA1000,1000;WG-100,0,90;", 10, "(1000,1000) (900,1000)", "(1000,900)"},
      // A whole turn or more is a circle from the start angle, without
      // the pen's point.
      {"PA1000,1000;WG100,30,400,90;", 32, "(1086.603,1050) (1075.184,1065.935)",
       "(1094.693,1032.144)"},
      {"PA0,0;WG10,0,30,200;", 3, "(0,0) (10,0)", "(8.66,5)"},
      {"PA0,0;WG10,0,0;", 3, "(0,0) (10,0)", "(10,0)"},
  };
  for (const Case& c : cases) {
    FillFixture f;
    f.run(c.hpgl);
    ASSERT_EQ(1u, f.target.areas.size()) << c.hpgl;
    std::vector<PlotPoint> points;
    for (DotPoint d : f.target.areas[0].rings.at(0)) points.push_back({d.row * 2, d.column * 2});
    ASSERT_EQ(c.points, points.size()) << c.hpgl;
    EXPECT_EQ(c.first, text({points[0], points[1]})) << c.hpgl;
    EXPECT_EQ(c.last, text({points.back()})) << c.hpgl;
  }
  // User units scale the radius; EW edges the same wedge as WG fills.
  FillFixture f;
  f.target.userScale = 2;
  f.run("PA0,0;WG50,0,90;EW50,0,90;WG50,0;EW;");
  ASSERT_EQ(1u, f.target.areas.size());
  ASSERT_EQ(1u, f.target.edges.size());
  ASSERT_EQ(10u, f.target.edges[0].size());
  EXPECT_EQ("(100,0)", text({f.target.edges[0][1]}));
  EXPECT_EQ("(0,100)", text({f.target.edges[0].back()}));
  EXPECT_EQ(10u, f.target.areas[0].rings.at(0).size());
}

TEST(FillCommandsTest, FillTypes) {
  const double r = std::sqrt(0.5);
  struct Case {
    const char* hpgl;
    FillStyle::Kind kind;
    double dirRow, dirColumn, crossRow, crossColumn, spacing, crossSpacing, width;
  };
  // Half a dot per unit: 1% of the 1000-unit diagonal is 5 dots, PT 0.3 mm
  // of 40 units per mm 6 dots.
  const Case cases[] = {
      {"FT;", FillStyle::Kind::kSolid, 0, 1, 1, 0, 0, 0, 1},
      {"FT2;", FillStyle::Kind::kSolid, 0, 1, 1, 0, 0, 0, 1},
      {"FT3;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 5, 5, 6},
      {"FT3,40;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 20, 20, 6},
      {"FT3,40,45;", FillStyle::Kind::kHatch, r, r, -r, r, 20, 20, 6},
      {"FT4,40,90;PT1;", FillStyle::Kind::kCrossHatch, 0, 1, -1, 0, 20, 20, 20},
      {"FT3,40,45;FT3;", FillStyle::Kind::kHatch, r, r, -r, r, 20, 20, 6},    // kept
      {"FT3,40,45;FT4;", FillStyle::Kind::kCrossHatch, 1, 0, 0, 1, 5, 5, 6},  // each its own
      {"FT3,0,0;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 5, 5, 6},
      {"FT3,40;FT7;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 20, 20, 6},  // not a type here
      {"FT3,40;FT99999999999;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 20, 20, 6},
      {"FT3.7,40;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 20, 20, 6},
      {"FT3,40;PT9;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 20, 20, 100},  // at most 5 mm
      {"FT3,40;PT0.3;FT1;IN;FT3;", FillStyle::Kind::kHatch, 1, 0, 0, 1, 5, 5, 6},
  };
  for (const Case& c : cases) {
    FillFixture f;
    f.run(std::string(c.hpgl) + "PA0,0;RA100,100;");
    ASSERT_EQ(1u, f.target.areas.size()) << c.hpgl;
    const FillStyle& s = f.lastStyle();
    EXPECT_EQ(c.kind, s.kind) << c.hpgl;
    if (c.kind == FillStyle::Kind::kSolid) continue;
    EXPECT_NEAR(c.dirRow, s.dirRow, 1e-9) << c.hpgl;
    EXPECT_NEAR(c.dirColumn, s.dirColumn, 1e-9) << c.hpgl;
    EXPECT_NEAR(c.crossRow, s.crossRow, 1e-9) << c.hpgl;
    EXPECT_NEAR(c.crossColumn, s.crossColumn, 1e-9) << c.hpgl;
    EXPECT_NEAR(c.spacing, s.spacingDots, 1e-9) << c.hpgl;
    EXPECT_NEAR(c.crossSpacing, s.crossSpacingDots, 1e-9) << c.hpgl;
    EXPECT_NEAR(c.width, s.lineWidthDots, 1e-9) << c.hpgl;
  }
}

TEST(FillCommandsTest, HatchingFollowsThePageTransform) {
  // Rows at half the scale of columns: lines at 45 degrees in plotter
  // units, 40 apart, become the lines c = 2r + 40 sqrt 2 k, which run 1
  // row to 2 columns and lie 40 sqrt 2 / sqrt 5 dots apart.
  FillFixture f;
  f.target.dotsPerUnit = 1;
  f.target.rowStretch = 0.5;
  f.run("FT4,40,45;PA0,0;RA100,100;");
  const FillStyle& s = f.lastStyle();
  EXPECT_NEAR(1 / std::sqrt(5.0), s.dirRow, 1e-9);
  EXPECT_NEAR(2 / std::sqrt(5.0), s.dirColumn, 1e-9);
  EXPECT_NEAR(40 * std::sqrt(2.0) / std::sqrt(5.0), s.spacingDots, 1e-9);
  // The cross lines, at 135 degrees, run -1 row to 2 columns.
  EXPECT_NEAR(-1 / std::sqrt(5.0), s.crossRow, 1e-9);
  EXPECT_NEAR(2 / std::sqrt(5.0), s.crossColumn, 1e-9);
  EXPECT_NEAR(40 * std::sqrt(2.0) / std::sqrt(5.0), s.crossSpacingDots, 1e-9);
  EXPECT_NEAR(12 * s.spacingDots / 40, s.lineWidthDots, 1e-9);
  // In user units the spacing scales as lengths do.
  FillFixture g;
  g.target.userScale = 3;
  g.run("FT3,10;PA0,0;RA100,100;");
  EXPECT_NEAR(15, g.lastStyle().spacingDots, 1e-9);
}

TEST(FillCommandsTest, ShadingAndAnchor) {
  struct Case {
    const char* hpgl;
    double percent;
    double anchorRow, anchorColumn;
  };
  const Case cases[] = {
      {"FT10,25;", 25, 0, 0}, {"FT10,25;FT1;FT10;", 25, 0, 0},  // the level is kept
      {"FT10;", 100, 0, 0},   {"FT10,250;", 100, 0, 0},        {"FT10,-3;", 0, 0, 0},
  };
  for (const Case& c : cases) {
    FillFixture f;
    f.run(std::string(c.hpgl) + "PA0,0;RA100,100;");
    ASSERT_EQ(1u, f.target.areas.size()) << c.hpgl;
    EXPECT_EQ(FillStyle::Kind::kShade, f.lastStyle().kind) << c.hpgl;
    EXPECT_EQ(c.percent, f.lastStyle().shadePercent) << c.hpgl;
  }
  FillFixture f;
  f.target.userScale = 2;
  f.run("FT3;AC100,30;PA0,0;RA100,100;AC;RA100,100;AC5;RA100,100;");
  ASSERT_EQ(3u, f.target.areas.size());
  EXPECT_EQ("(100,30)", text(DotRing{f.target.areas[0].style.anchor}));
  EXPECT_EQ("(0,0)", text(DotRing{f.target.areas[1].style.anchor}));
  EXPECT_EQ("(0,0)", text(DotRing{f.target.areas[2].style.anchor}));
}

TEST(FillCommandsTest, AreasAreClippedToTheWindow) {
  FillFixture f;
  f.target.window[0] = 0;
  f.target.window[1] = 10;
  f.target.window[2] = 50;
  f.target.window[3] = 1000;
  // A triangle of dots (0,0) (100,0) (0,100): cut at row 50 and column 10.
  f.run("PA0,0;PM0;PD200,0,0,200;PM2;FP;PA-400,0;RA-200,100;PA0,0;RA100,200;");
  ASSERT_EQ(2u, f.target.areas.size());  // the rectangle outside adds nothing
  EXPECT_EQ("(50,10) (50,50) (0,100) (0,10)", text(f.target.areas[0].rings));
  EXPECT_EQ("(50,10) (50,100) (0,100) (0,10)", text(f.target.areas[1].rings));
}

TEST(FillCommandsTest, PenZeroFillsAndEdgesNothing) {
  FillFixture f;
  f.run("SP0;PA0,0;RA10,10;EA10,10;WG5,0,90;PM0;PD10,0,0,10;PM2;FP;EP;SP1;FP;");
  EXPECT_EQ(1u, f.target.areas.size());
  EXPECT_TRUE(f.target.edges.empty());
}

}  // namespace
}  // namespace qorda

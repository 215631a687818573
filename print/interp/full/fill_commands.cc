#include "print/interp/full/fill_commands.h"

#include <algorithm>
#include <cmath>

#include "common/real_numbers.h"
#include "print/interp/full/curve_steps.h"
#include "print/interp/full/dot_sink.h"
#include "print/interp/mnemonic.h"

namespace qorda {
namespace {

constexpr double kDegree = kPi / 180;
constexpr double kDefaultPenThicknessMm = 0.3;  // PT of IN
constexpr double kDefaultSpacingShare = 0.01;   // of the P1-P2 diagonal

// A point and whether the pen was down on the edge into it; the first
// point's edge is the one that closes its subpolygon.
struct Vertex {
  PlotPoint p;
  bool penDown = false;
};
using Subpolygon = std::vector<Vertex>;

}  // namespace

struct FillCommands::State {
  bool polygonMode = false;
  std::vector<Subpolygon> buffer;  // the polygon buffer, kept after PM 2
  bool subpolygonClosed = false;   // the next point starts a new subpolygon
  PlotPoint closedAt;              // the pen's position when it was closed

  int fillType = 1;
  // Hatching of FT 3 and FT 4, each kept apart: spacing in plotter units
  // (0: the default share of the diagonal) and angle in degrees.
  double spacing[2] = {0, 0};
  double angle[2] = {0, 0};
  double shadeLevel = 100;
  double penThicknessMm = kDefaultPenThicknessMm;
  PlotPoint anchor;  // AC, plotter units
};

FillCommands::FillCommands(ParamScanner& scanner, FillTarget& target)
    : state_(std::make_unique<State>()), scanner_(scanner), target_(target) {}

FillCommands::~FillCommands() = default;

void FillCommands::reset() { *state_ = State{}; }

bool FillCommands::polygonModeActive() const { return state_->polygonMode; }

void FillCommands::polygonPoint(PlotPoint p, bool penDown) {
  State& s = *state_;
  if (!s.polygonMode) return;
  if (s.subpolygonClosed || s.buffer.empty()) {
    s.subpolygonClosed = false;
    s.buffer.emplace_back();
    if (penDown) s.buffer.back().push_back({s.closedAt, false});
  }
  s.buffer.back().push_back({p, penDown});
}

void FillCommands::closeSubpolygon() {
  State& s = *state_;
  if (!s.polygonMode) return;
  if (!s.subpolygonClosed && !s.buffer.empty() && !s.buffer.back().empty())
    s.buffer.back().front().penDown = target_.penIsDown();
  s.subpolygonClosed = true;
  s.closedAt = target_.penPosition();
}

bool FillCommands::execute(uint8_t first, uint8_t second) {
  State& s = *state_;
  ParamScanner& in = scanner_;
  FillTarget& t = target_;

  // Up to n parameters; returns how many were given.
  auto read = [&](double* values, int n) {
    int got = 0;
    while (got < n && scanNumber(in)) values[got++] = in.lastNumber;
    return got;
  };

  auto style = [&]() {
    FillStyle st;
    switch (s.fillType) {
      case 3:
      case 4: {
        const int k = s.fillType - 3;
        const double spacing =
            s.spacing[k] > 0 ? s.spacing[k] : kDefaultSpacingShare * t.scalingDiagonal();
        const double a = s.angle[k] * kDegree;
        const DotPoint origin = t.toDots(s.anchor);
        auto dotsOf = [&](double x, double y) {
          const DotPoint p = t.toDots({s.anchor.x + x, s.anchor.y + y});
          return DotPoint{p.row - origin.row, p.column - origin.column};
        };
        // A family of lines at angle b: its direction in dots, and its
        // spacing across the lines in dots.
        auto family = [&](double b, double& dirRow, double& dirColumn, double& across) {
          const DotPoint d = dotsOf(std::cos(b), std::sin(b));
          const double length = std::hypot(d.row, d.column);
          if (!(length > 0)) return false;
          dirRow = d.row / length;
          dirColumn = d.column / length;
          const DotPoint n = dotsOf(-std::sin(b) * spacing, std::cos(b) * spacing);
          across = std::fabs(-n.row * dirColumn + n.column * dirRow);
          return across > 0;
        };
        double across = 0, crossAcross = 0;
        if (!(spacing > 0) || !family(a, st.dirRow, st.dirColumn, across) ||
            !family(a + kPi / 2, st.crossRow, st.crossColumn, crossAcross))
          return st;  // no room for lines: solid
        st.kind = k == 0 ? FillStyle::Kind::kHatch : FillStyle::Kind::kCrossHatch;
        st.anchor = origin;
        st.spacingDots = across;
        st.crossSpacingDots = crossAcross;
        // The pen thickness across the lines, at the lines' own scale.
        st.lineWidthDots = s.penThicknessMm * t.plotterUnitsPerMm() * across / spacing;
        return st;
      }
      case 10:
        st.kind = FillStyle::Kind::kShade;
        st.shadePercent = s.shadeLevel;
        return st;
      default:
        return st;
    }
  };

  auto fill = [&](const std::vector<Subpolygon>& polygon, FillRule rule) {
    if (t.selectedPen() == 0) return;
    std::vector<DotRing> rings;
    for (const Subpolygon& sub : polygon) {
      DotRing ring;
      for (const Vertex& v : sub) ring.push_back(t.toDots(v.p));
      if (ring.size() >= 3) rings.push_back(std::move(ring));
    }
    double rowLow = 0, columnLow = 0, rowHigh = 0, columnHigh = 0;
    t.clipWindowDots(rowLow, columnLow, rowHigh, columnHigh);
    std::vector<DotRing> clipped;
    for (const DotRing& ring : rings) {
      DotRing inside = clipRing(ring, rowLow, columnLow, rowHigh, columnHigh);
      if (!inside.empty()) clipped.push_back(std::move(inside));
    }
    if (!clipped.empty()) t.addArea(clipped, rule, style());
  };

  // The edges drawn where the pen was down into a point, the closing edge
  // where the pen was down when the subpolygon was closed; nothing of a
  // subpolygon drawn with the pen up all the way.
  auto edge = [&](const std::vector<Subpolygon>& polygon) {
    if (t.selectedPen() == 0) return;
    for (const Subpolygon& sub : polygon) {
      const size_t n = sub.size();
      if (n < 2) continue;
      // Edge j runs from point j - 1 to point j; edge 0 closes the ring.
      std::vector<bool> drawn(n);
      for (size_t j = 0; j < n; ++j) drawn[j] = sub[j].penDown;
      if (std::none_of(drawn.begin() + 1, drawn.end(), [](bool d) { return d; })) continue;
      const auto up = std::find(drawn.begin(), drawn.end(), false);
      if (up == drawn.end()) {
        std::vector<PlotPoint> ring;
        for (const Vertex& v : sub) ring.push_back(v.p);
        t.drawEdge(ring);
        continue;
      }
      // Open stretches, from the first edge after a pen-up one round.
      const auto u = static_cast<size_t>(up - drawn.begin());
      std::vector<PlotPoint> line;
      for (size_t step = 1; step <= n; ++step) {
        const size_t j = (u + step) % n;
        if (drawn[j]) {
          if (line.empty()) line.push_back(sub[(j + n - 1) % n].p);
          line.push_back(sub[j].p);
        } else if (!line.empty()) {
          t.drawEdgeLine(line);
          line.clear();
        }
      }
      if (!line.empty()) t.drawEdgeLine(line);
    }
  };

  auto rectangle = [&](PlotPoint a, PlotPoint b) {
    return std::vector<Subpolygon>{{{a, true}, {{b.x, a.y}, true}, {b, true}, {{a.x, b.y}, true}}};
  };

  // A wedge from the pen: radius, start angle and sweep in degrees; a sweep
  // of a whole turn or more is a circle without radii.  Its arc is as
  // smooth as any other (the chord angle is read and has no effect).
  auto wedge = [&](const double* v) {
    const double radius = std::fabs(t.lengthToPlotterUnits(std::fabs(v[0])));
    double start = v[1] + (v[0] < 0 ? 180 : 0);
    const double sweep = std::clamp(v[2], -360.0, 360.0);
    const PlotPoint centre = t.penPosition();
    auto at = [&](double degrees) {
      return PlotPoint{centre.x + radius * std::cos(degrees * kDegree),
                       centre.y + radius * std::sin(degrees * kDegree)};
    };
    // The radius in dots: the longer of its two axes on the page.
    const DotPoint middle = t.toDots(centre);
    const DotPoint alongX = t.toDots({centre.x + radius, centre.y});
    const DotPoint alongY = t.toDots({centre.x, centre.y + radius});
    const double radiusDots =
        std::max(std::hypot(alongX.row - middle.row, alongX.column - middle.column),
                 std::hypot(alongY.row - middle.row, alongY.column - middle.column));
    Subpolygon sub;
    const bool circle = std::fabs(sweep) >= 360;
    const int steps = arcChordCount(radiusDots, sweep * kDegree);
    if (!circle) sub.push_back({centre, true});
    for (int i = 0; i < steps + (circle ? 0 : 1); ++i)
      sub.push_back({at(start + sweep * i / steps), true});
    return std::vector<Subpolygon>{sub};
  };

  switch (mnemonic(static_cast<char>(upperLetter(first)), static_cast<char>(upperLetter(second)))) {
    case mnemonic('P', 'M'): {
      double v = 0;
      read(&v, 1);
      if (v == 0 && !s.polygonMode) {
        s.buffer.assign(1, {{t.penPosition(), false}});
        s.polygonMode = true;
        s.subpolygonClosed = false;
      } else if (v == 1) {
        closeSubpolygon();
      } else if (v == 2 && s.polygonMode) {
        closeSubpolygon();
        s.polygonMode = false;
      }
      return true;
    }
    case mnemonic('F', 'P'): {
      double v = 0;
      read(&v, 1);
      if (!s.polygonMode) fill(s.buffer, v == 1 ? FillRule::kNonZero : FillRule::kEvenOdd);
      return true;
    }
    case mnemonic('E', 'P'):
      if (!s.polygonMode) edge(s.buffer);
      return true;
    case mnemonic('R', 'A'):
    case mnemonic('R', 'R'):
    case mnemonic('E', 'A'):
    case mnemonic('E', 'R'): {
      // Each pair of coordinates is a corner opposite the pen: the language
      // reads one, files meant for other readers give more (RA0,0,4000,4000
      // for a rectangle from the pen to 4000,4000), and hp2xx draws each.
      double v[2] = {0, 0};
      while (read(v, 2) == 2) {
        if (s.polygonMode) continue;
        const PlotPoint from = t.penPosition();
        PlotPoint to;
        if (upperLetter(second) == 'A') {
          to = t.toPlotterUnits({v[0], v[1]});
        } else {
          const PlotPoint zero = t.toPlotterUnits({0, 0});
          const PlotPoint d = t.toPlotterUnits({v[0], v[1]});
          to = {from.x + d.x - zero.x, from.y + d.y - zero.y};
        }
        s.buffer = rectangle(from, to);
        if (upperLetter(first) == 'R')
          fill(s.buffer, FillRule::kEvenOdd);
        else
          edge(s.buffer);
      }
      return true;
    }
    case mnemonic('W', 'G'):
    case mnemonic('E', 'W'): {
      double v[4] = {0, 0, 0, 0};
      const int given = read(v, 4);
      if (given < 3 || s.polygonMode) return true;
      s.buffer = wedge(v);
      if (upperLetter(first) == 'W')
        fill(s.buffer, FillRule::kEvenOdd);
      else
        edge(s.buffer);
      return true;
    }
    case mnemonic('F', 'T'): {
      double v[3] = {1, 0, 0};
      const int given = read(v, 3);
      // Compared as read: a type far out of range is no type, not a cast.
      const double type = given == 0 ? 1 : std::trunc(v[0]);
      if (type == 1 || type == 2) {
        s.fillType = static_cast<int>(type);
      } else if (type == 3 || type == 4) {
        const int k = type == 3 ? 0 : 1;
        if (given >= 2) s.spacing[k] = std::fabs(t.lengthToPlotterUnits(v[1]));
        if (given >= 3) s.angle[k] = v[2];
        s.fillType = static_cast<int>(type);
      } else if (type == 10) {
        if (given >= 2) s.shadeLevel = std::clamp(v[1], 0.0, 100.0);
        s.fillType = 10;
      }
      return true;
    }
    case mnemonic('P', 'T'): {
      double v = kDefaultPenThicknessMm;
      read(&v, 1);
      s.penThicknessMm = std::clamp(v, 0.1, 5.0);
      return true;
    }
    case mnemonic('A', 'C'): {
      double v[2] = {0, 0};
      s.anchor = read(v, 2) == 2 ? t.toPlotterUnits({v[0], v[1]}) : PlotPoint{};
      return true;
    }
    default:
      return false;
  }
}

}  // namespace qorda

#include "print/interp/full/full_commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/real_numbers.h"
#include "print/interp/full/curve_steps.h"
#include "print/interp/mnemonic.h"

namespace qorda {
namespace {

constexpr double kRelativeDefaultWidth = 0.1;  // per cent of the diagonal, after WU 1
constexpr double kNoWindow = 1e7;              // dots: further than any page reaches

int wrappedPen(double n) {
  const long pen = std::lround(std::trunc(n));
  if (pen <= 0) return 0;
  return static_cast<int>((pen - 1) % kPenCount) + 1;
}

}  // namespace

FullCommands::FullCommands(const RunSettings& settings, ParamScanner& scanner, DotSink& sink,
                           Sheet sheet)
    : settings_(settings),
      scanner_(scanner),
      sink_(&sink),
      sheet_(sheet),
      fills_(std::make_unique<FillCommands>(scanner, *this)),
      labels_(std::make_unique<LabelCommands>(scanner, *this)) {}

FullCommands::~FullCommands() = default;

void FullCommands::startOfFile() {
  scanner_.fullSyntax = true;
  path_.clear();
  drawnOnPage_ = false;
  pageEnded_ = false;
  state_ = FullState{};
  state_.sheetWidth = sheet_.hardClipWidthMm * settings_.unitsPerMm;
  state_.sheetHeight = sheet_.hardClipHeightMm * settings_.unitsPerMm;
  initialize();
}

bool FullCommands::takePageEnd() {
  const bool ended = pageEnded_;
  pageEnded_ = false;
  return ended;
}

bool FullCommands::number(double& v) {
  if (!scanNumber(scanner_)) return false;
  v = scanner_.lastNumber;
  return std::isfinite(v);
}

// IN: every default, the frame of the sheet as PS left it, the pen up at
// the origin; the selected pen stays.
void FullCommands::initialize() {
  flushPath();
  defaults();
  state_.pen = {0, 0};
  state_.penDown = false;
  state_.rotation = 0;
  state_.scalingPointsSet = false;
  state_.penWidth.fill(kDefaultPenWidthMm);
  state_.relativeWidths = false;
  defaultScalingPoints();
  updateFrame();
  updateDasher();
}

// DF: SC, IW, LT, UL, LA, PA, the fill and the label state back to their
// defaults; P1 and P2, RO, the pen widths and the pen stay.
void FullCommands::defaults() {
  flushPath();
  state_.absolute = true;
  state_.scaling = Scaling{};
  state_.windowSet = false;
  state_.windowGiven = false;
  state_.lineTypeSet = false;
  state_.lineType = 0;
  state_.patternLength = 4;
  state_.patternInMm = false;
  state_.previousSet = false;
  for (LinePattern& p : state_.userPatterns) p.clear();
  state_.cap = LineCap::kButt;
  state_.join = LineJoin::kMitre;
  state_.mitreLimit = 5;
  fills_->reset();
  labels_->reset();
  updateFrame();
  updateDasher();
}

bool FullCommands::execute(uint8_t first, uint8_t second) {
  const uint16_t m = static_cast<uint16_t>(first << 8 | second);
  // Moves continue the path in hand; every other command ends it first.
  switch (m) {
    case mnemonic('P', 'A'):
      moves(true, true);
      break;
    case mnemonic('P', 'R'):
      moves(true, false);
      break;
    case mnemonic('P', 'U'):
      penMoves(false);
      break;
    case mnemonic('P', 'D'):
      penMoves(true);
      break;
    case mnemonic('A', 'A'):
      arc(true);
      break;
    case mnemonic('A', 'R'):
      arc(false);
      break;
    case mnemonic('A', 'T'):
      threePointArc(true);
      break;
    case mnemonic('R', 'T'):
      threePointArc(false);
      break;
    case mnemonic('B', 'Z'):
      bezier(true);
      break;
    case mnemonic('B', 'R'):
      bezier(false);
      break;
    default:
      flushPath();
      switch (m) {
        case mnemonic('I', 'N'):
          initialize();
          break;
        case mnemonic('D', 'F'):
          defaults();
          break;
        case mnemonic('I', 'P'):
          scalingPoints(false);
          break;
        case mnemonic('I', 'R'):
          scalingPoints(true);
          break;
        case mnemonic('S', 'C'):
          scale();
          break;
        case mnemonic('I', 'W'):
          inputWindow();
          break;
        case mnemonic('R', 'O'):
          rotate();
          break;
        case mnemonic('P', 'S'):
          plotSize();
          break;
        case mnemonic('S', 'P'):
          selectPen();
          break;
        case mnemonic('P', 'W'):
          penWidth();
          break;
        case mnemonic('W', 'U'):
          widthUnit();
          break;
        case mnemonic('L', 'A'):
          lineAttributes();
          break;
        case mnemonic('L', 'T'):
          lineType();
          break;
        case mnemonic('U', 'L'):
          userLineType();
          break;
        case mnemonic('P', 'G'):
        case mnemonic('F', 'R'):
        case mnemonic('A', 'F'):
        case mnemonic('A', 'H'):
          pageEnd();
          break;
        case mnemonic('C', 'I'):
          circle();
          break;
        case mnemonic('C', 'O'):
          comment();
          return true;
        case mnemonic('P', 'E'):
          encodedPolyline();
          return true;
        // Read and without effect on the drawing: chord tolerance (curves
        // are always cut to the printer's resolution), colours, the plot's
        // begin, merge control, transparency, quality.
        case mnemonic('C', 'T'):
        case mnemonic('P', 'C'):
        case mnemonic('N', 'P'):
        case mnemonic('C', 'R'):
        case mnemonic('B', 'P'):
        case mnemonic('M', 'C'):
        case mnemonic('T', 'R'):
        case mnemonic('Q', 'L'):
        case mnemonic('V', 'S'):
          break;
        default:
          if (!fills_->execute(first, second) && !labels_->execute(first, second)) return false;
          break;
      }
  }
  skipParameters(scanner_);
  return true;
}

// ---- Frames ----

void FullCommands::defaultScalingPoints() {
  const PlotPoint size = turnedSize(state_.rotation, state_.sheetWidth, state_.sheetHeight);
  state_.p1 = {0, 0};
  state_.p2 = size;
}

void FullCommands::updateFrame() {
  userScaling_ = userToPlotter(state_.scaling, state_.p1, state_.p2);
  plotterDots_ = plotterToDots(settings_, state_.rotation, state_.sheetWidth, state_.sheetHeight);
}

double FullCommands::diagonal() const {
  return std::hypot(state_.p2.x - state_.p1.x, state_.p2.y - state_.p1.y);
}

// IP in plotter units, IR in per cent of the hard-clip area of the turned
// frame: P1 and P2, or P1 alone with P2 keeping its place relative to P1;
// without parameters both go back to the hard-clip corners.
void FullCommands::scalingPoints(bool relative) {
  double v[4];
  int n = 0;
  while (n < 4 && number(v[n])) ++n;
  if (n < 2) {
    state_.scalingPointsSet = false;
    defaultScalingPoints();
  } else {
    PlotPoint unit{1, 1};
    if (relative) {
      const PlotPoint size = turnedSize(state_.rotation, state_.sheetWidth, state_.sheetHeight);
      unit = {size.x / 100, size.y / 100};
    }
    const PlotPoint span{state_.p2.x - state_.p1.x, state_.p2.y - state_.p1.y};
    state_.p1 = {v[0] * unit.x, v[1] * unit.y};
    state_.p2 = n >= 4 ? PlotPoint{v[2] * unit.x, v[3] * unit.y}
                       : PlotPoint{state_.p1.x + span.x, state_.p1.y + span.y};
    state_.scalingPointsSet = true;
  }
  updateFrame();
  updateDasher();
}

void FullCommands::scale() {
  double v[7];
  int n = 0;
  while (n < 7 && number(v[n])) ++n;
  Scaling s;
  if (n >= 4) {
    s.xMin = v[0];
    s.xMax = v[1];
    s.yMin = v[2];
    s.yMax = v[3];
    const int type = n >= 5 ? truncatedInt32(v[4]) : 0;
    if (type == 1) {
      s.mode = ScaleMode::kIsotropic;
      if (n >= 6) s.left = v[5];
      if (n >= 7) s.bottom = v[6];
    } else if (type == 2) {
      s.mode = ScaleMode::kPointFactor;
    } else {
      s.mode = ScaleMode::kAnisotropic;
    }
  }
  state_.scaling = s;
  updateFrame();
}

void FullCommands::inputWindow() {
  double v[4];
  int n = 0;
  while (n < 4 && number(v[n])) ++n;
  state_.windowGiven = true;
  if (n < 4) {
    state_.windowSet = false;
    return;
  }
  // The window stays where it is on the sheet when the scaling changes.
  const DotPoint a = toDots(toPlotter({v[0], v[1]}));
  const DotPoint b = toDots(toPlotter({v[2], v[3]}));
  state_.windowSet = true;
  state_.windowRowLow = std::min(a.row, b.row);
  state_.windowRowHigh = std::max(a.row, b.row);
  state_.windowColumnLow = std::min(a.column, b.column);
  state_.windowColumnHigh = std::max(a.column, b.column);
}

// RO turns the frame about the sheet; the pen keeps its place on the sheet,
// and so do scaling points set by IP or IR (default ones move to the
// corners of the turned hard-clip area).
void FullCommands::rotate() {
  double v = 0;
  int angle = 0;
  if (number(v)) {
    // Whole quarter turns count, as they do with FULL=0: RO 45 is RO 0,
    // RO -90 is RO 270.
    const double turns = std::trunc(std::fmod(v, 360) / 90);
    angle = truncatedInt32(std::fmod(turns + 4, 4)) * 90;
  }
  if (angle == state_.rotation) return;
  const DotMapping before = plotterDots_;
  const DotPoint pen = before.apply(state_.pen);
  const DotPoint p1 = before.apply(state_.p1);
  const DotPoint p2 = before.apply(state_.p2);
  state_.rotation = angle;
  plotterDots_ = plotterToDots(settings_, angle, state_.sheetWidth, state_.sheetHeight);
  // The mapping is affine and invertible: solve for the plotter point.
  auto back = [&](DotPoint d) {
    const DotMapping& m = plotterDots_;
    const double det = m.a * m.e - m.b * m.d;
    const double r = d.row - m.c;
    const double c = d.column - m.f;
    return PlotPoint{(m.e * r - m.b * c) / det, (m.a * c - m.d * r) / det};
  };
  state_.pen = back(pen);
  if (state_.scalingPointsSet) {
    state_.p1 = back(p1);
    state_.p2 = back(p2);
  } else {
    defaultScalingPoints();
  }
  updateFrame();
  updateDasher();
}

void FullCommands::plotSize() {
  double length = 0;
  double width = 0;
  if (number(length)) {
    if (!number(width)) width = state_.sheetHeight;
    if (length > 0) state_.sheetWidth = length;
    if (width > 0) state_.sheetHeight = width;
    // The x axis runs along the longer side, whichever of the two comes
    // first: drivers that write PS 7910,10830 place their drawing on a
    // frame 10830 units across (RO 90 makes it portrait).
    if (state_.sheetHeight > state_.sheetWidth) std::swap(state_.sheetWidth, state_.sheetHeight);
    state_.sheetClips = true;
  } else {
    state_.sheetWidth = sheet_.hardClipWidthMm * settings_.unitsPerMm;
    state_.sheetHeight = sheet_.hardClipHeightMm * settings_.unitsPerMm;
    state_.sheetClips = false;
  }
  state_.scalingPointsSet = false;
  defaultScalingPoints();
  updateFrame();
  updateDasher();
}

// ---- Pens and lines ----

void FullCommands::selectPen() {
  double n = 0;
  state_.selectedPen = number(n) ? wrappedPen(n) : 0;
  if (state_.selectedPen == 0) state_.penDown = false;
  dasher_.restart();
}

void FullCommands::penWidth() {
  double width = 0;
  if (!number(width)) width = state_.relativeWidths ? kRelativeDefaultWidth : kDefaultPenWidthMm;
  width = std::fabs(width);
  double pen = 0;
  if (number(pen)) {
    const int p = wrappedPen(pen);
    if (p > 0) state_.penWidth[static_cast<size_t>(p - 1)] = width;
  } else {
    state_.penWidth.fill(width);
  }
  state_.widthsSet = true;
}

void FullCommands::widthUnit() {
  double v = 0;
  state_.relativeWidths = number(v) && v == 1;
  state_.penWidth.fill(state_.relativeWidths ? kRelativeDefaultWidth : kDefaultPenWidthMm);
}

void FullCommands::lineAttributes() {
  double kind = 0;
  bool any = false;
  while (number(kind)) {
    double value = 0;
    if (!number(value)) break;
    any = true;
    const int k = truncatedInt32(kind);
    const int v = truncatedInt32(value);
    if (k == 1) {
      static constexpr LineCap kCaps[] = {LineCap::kButt, LineCap::kSquare, LineCap::kTriangular,
                                          LineCap::kRound};
      if (v >= 1 && v <= 4) state_.cap = kCaps[v - 1];
    } else if (k == 2) {
      static constexpr LineJoin kJoins[] = {LineJoin::kMitre,      LineJoin::kMitreBevel,
                                            LineJoin::kTriangular, LineJoin::kRound,
                                            LineJoin::kBevel,      LineJoin::kNone};
      if (v >= 1 && v <= 6) state_.join = kJoins[v - 1];
    } else if (k == 3) {
      state_.mitreLimit = std::max(1.0, value);
    }
  }
  if (!any) {
    state_.cap = LineCap::kButt;
    state_.join = LineJoin::kMitre;
    state_.mitreLimit = 5;
  }
}

void FullCommands::lineType() {
  double type = 0;
  if (!number(type)) {
    if (state_.lineTypeSet) {
      state_.previousSet = true;
      state_.previousType = state_.lineType;
    }
    state_.lineTypeSet = false;
    updateDasher();
    return;
  }
  const int t = truncatedInt32(type);
  if (t == 99) {
    // Back to the line type in force before the last solid LT.
    if (state_.previousSet && !state_.lineTypeSet) {
      state_.lineTypeSet = true;
      state_.lineType = state_.previousType;
    }
    updateDasher();
    return;
  }
  if (t < -8 || t > 8) return;
  state_.lineTypeSet = true;
  state_.lineType = t;
  double length = 0;
  if (number(length) && length > 0) {
    state_.patternLength = length;
    double mode = 0;
    state_.patternInMm = number(mode) && mode == 1;
  }
  updateDasher();
}

void FullCommands::userLineType() {
  double index = 0;
  if (!number(index)) {
    for (LinePattern& p : state_.userPatterns) p.clear();
    updateDasher();
    return;
  }
  const int i = truncatedInt32(std::fabs(std::trunc(index)));
  std::vector<double> gaps;
  double g = 0;
  while (gaps.size() < 20 && number(g)) gaps.push_back(g);
  if (i >= 1 && i <= kPenCount)
    state_.userPatterns[static_cast<size_t>(i - 1)] = patternOfGaps(gaps);
  updateDasher();
}

LinePattern FullCommands::patternOfType(int type) const {
  const int t = std::abs(type);
  const size_t i = static_cast<size_t>(t - 1);
  // A LINEi pattern the user set replaces pattern i.
  if (settings_.userLinePatterns[i] != 0xFFFFFFFF)
    return patternOfBits(settings_.userLinePatterns[i]);
  if (!state_.userPatterns[i].empty()) return state_.userPatterns[i];
  return defaultLinePattern(t);
}

void FullCommands::updateDasher() {
  if (!state_.lineTypeSet || state_.lineType == 0) {
    dasher_.setPattern({}, 1, false);
    return;
  }
  const double length = state_.patternInMm ? state_.patternLength * settings_.unitsPerMm
                                           : state_.patternLength / 100 * diagonal();
  dasher_.setPattern(patternOfType(state_.lineType), length, state_.lineType < 0);
}

void FullCommands::pageEnd() {
  if (drawnOnPage_) pageEnded_ = true;
  drawnOnPage_ = false;
}

// ---- Moves ----

void FullCommands::moves(bool setsMode, bool absolute) {
  if (setsMode) state_.absolute = absolute;
  double x = 0;
  double y = 0;
  while (number(x)) {
    if (!number(y)) break;  // an odd count: the lone x is dropped
    if (state_.absolute) {
      moveOrDraw(toPlotter({x, y}));
    } else {
      const PlotPoint from = userPen();
      moveOrDraw(toPlotter({from.x + x, from.y + y}));
    }
  }
}

void FullCommands::penMoves(bool down) {
  state_.penDown = down && state_.selectedPen != 0;
  if (!down) flushPath();
  moves(false, state_.absolute);
}

void FullCommands::moveOrDraw(PlotPoint p) {
  curvePoint(p);
  labels_->symbolAtVertex(p);
}

void FullCommands::curvePoint(PlotPoint p) {
  if (fills_->polygonModeActive()) {
    fills_->polygonPoint(p, state_.penDown);
    state_.pen = p;
  } else if (state_.penDown) {
    lineTo(p);
  } else {
    movePen(p);
  }
}

// A move with the pen up ends the path, and the next path starts its line
// pattern afresh.
void FullCommands::movePen(PlotPoint to) {
  flushPath();
  dasher_.restart();
  state_.pen = to;
}

void FullCommands::lineTo(PlotPoint p) {
  if (path_.empty()) path_.push_back(state_.pen);
  path_.push_back(p);
  state_.pen = p;
}

void FullCommands::flushPath() {
  if (path_.empty()) return;
  std::vector<PlotPoint> path;
  path.swap(path_);
  drawPath(path, false, true);
}

// ---- Drawing ----

double FullCommands::penWidthDots() const {
  const double w = state_.penWidth[static_cast<size_t>(penIndex())];
  const double units = state_.relativeWidths ? w / 100 * diagonal() : w * settings_.unitsPerMm;
  // Below one dot a line still draws one dot wide.
  return std::max(1.0, units * settings_.dotsPerUnit);
}

void FullCommands::drawStroke(const std::vector<PlotPoint>& points) {
  flushPath();
  if (state_.selectedPen == 0 || points.empty()) return;
  drawPiece(points, false);
}

void FullCommands::drawPath(const std::vector<PlotPoint>& path, bool closed, bool dashed) {
  if (state_.selectedPen == 0 || path.empty()) return;
  if (dashed && state_.lineTypeSet && state_.lineType == 0) {
    // Line type 0: a dot at each end of each segment.
    for (const PlotPoint& p : path) drawPiece({p}, false);
    return;
  }
  if (!dashed || !state_.lineTypeSet) {
    drawPiece(path, closed);
    return;
  }
  std::vector<PlotPoint> ring = path;
  if (closed) ring.push_back(path.front());
  std::vector<std::vector<PlotPoint>> pieces;
  const double dotsPerUnit = plotterDots_.largestScale();
  dasher_.setFinestPeriod(dotsPerUnit > 0 ? 1 / dotsPerUnit : 0);
  dasher_.dash(ring, pieces);
  for (const auto& piece : pieces) drawPiece(piece, false);
}

void FullCommands::drawPiece(const std::vector<PlotPoint>& piece, bool closed) {
  std::vector<DotPoint> dots;
  dots.reserve(piece.size() + 1);
  for (const PlotPoint& p : piece) dots.push_back(toDots(p));
  drawDots(dots, closed);
}

void FullCommands::clipWindowDots(double& rowLow, double& columnLow, double& rowHigh,
                                  double& columnHigh) const {
  rowLow = state_.windowSet ? state_.windowRowLow : -kNoWindow;
  rowHigh = state_.windowSet ? state_.windowRowHigh : kNoWindow;
  columnLow = state_.windowSet ? state_.windowColumnLow : -kNoWindow;
  columnHigh = state_.windowSet ? state_.windowColumnHigh : kNoWindow;
  if (!state_.sheetClips || !state_.windowGiven) return;
  // The hard-clip area, from the origin to the far corner of the turned
  // frame, wherever RO has put it.
  const PlotPoint size = turnedSize(state_.rotation, state_.sheetWidth, state_.sheetHeight);
  const DotPoint a = plotterDots_.apply({0, 0});
  const DotPoint b = plotterDots_.apply(size);
  rowLow = std::max(rowLow, std::min(a.row, b.row));
  rowHigh = std::min(rowHigh, std::max(a.row, b.row));
  columnLow = std::max(columnLow, std::min(a.column, b.column));
  columnHigh = std::min(columnHigh, std::max(a.column, b.column));
}

void FullCommands::addArea(const std::vector<DotRing>& rings, FillRule rule,
                           const FillStyle& style) {
  if (rings.empty()) return;
  sink_->area(rings, rule, style);
  drawnOnPage_ = true;
}

void FullCommands::drawEdge(const std::vector<PlotPoint>& ring) {
  flushPath();
  dasher_.restart();
  drawPath(ring, true, true);
  dasher_.restart();
}

void FullCommands::drawEdgeLine(const std::vector<PlotPoint>& polyline) {
  flushPath();
  drawPath(polyline, false, true);
}

void FullCommands::drawDots(const std::vector<DotPoint>& path, bool closed) {
  double rowLow = 0, columnLow = 0, rowHigh = 0, columnHigh = 0;
  clipWindowDots(rowLow, columnLow, rowHigh, columnHigh);
  if (state_.widthsSet) {
    // The true width: the stroke's outline, filled.  A dot of the line
    // type (a piece of one point) is a round dot.
    const bool dot =
        path.size() == 1 || std::all_of(path.begin(), path.end(), [&](const DotPoint& p) {
          return p.row == path[0].row && p.column == path[0].column;
        });
    const std::vector<DotRing> outline =
        strokeOutline(path, closed, penWidthDots(), dot ? LineCap::kRound : state_.cap, state_.join,
                      state_.mitreLimit);
    std::vector<DotRing> rings;
    for (const DotRing& ring : outline) {
      DotRing cut = clipRing(ring, rowLow, columnLow, rowHigh, columnHigh);
      if (!cut.empty()) rings.push_back(std::move(cut));
    }
    if (!rings.empty()) addArea(rings, FillRule::kNonZero, FillStyle{});
    return;
  }
  std::vector<DotPoint> dots = path;
  if (closed && dots.size() > 1) dots.push_back(dots.front());
  const int pen = penIndex();
  if (dots.size() == 1) {
    DotPoint a = dots[0];
    DotPoint b = dots[0];
    if (clipSegment(a, b, rowLow, columnLow, rowHigh, columnHigh)) {
      sink_->line(a, b, pen);
      drawnOnPage_ = true;
    }
    return;
  }
  for (size_t i = 1; i < dots.size(); ++i) {
    DotPoint a = dots[i - 1];
    DotPoint b = dots[i];
    if (!clipSegment(a, b, rowLow, columnLow, rowHigh, columnHigh)) continue;
    sink_->line(a, b, pen);
    drawnOnPage_ = true;
  }
}

// ---- Curves ----

double FullCommands::userDotScale() const {
  // User units to dots: the scaling's stretch, then the mapping's.
  const double user = std::max(std::fabs(userScaling_.xScale), std::fabs(userScaling_.yScale));
  return user * plotterDots_.largestScale();
}

void FullCommands::arcPoints(PlotPoint centre, double radius, double start, double sweep,
                             std::vector<PlotPoint>& out) const {
  const int count = arcChordCount(radius * userDotScale(), sweep);
  for (int i = 1; i <= count; ++i) {
    const double a = start + sweep * i / count;
    out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

// CI: the circle about the pen, drawn whatever the pen's state, starting
// at angle 0; the pen ends back at the centre.
void FullCommands::circle() {
  double radius = 0;
  if (!number(radius)) return;
  if (state_.selectedPen == 0) return;
  const PlotPoint centre = userPen();
  std::vector<PlotPoint> user;
  user.push_back({centre.x + radius, centre.y});
  arcPoints(centre, radius, 0, 2 * kPi, user);
  std::vector<PlotPoint> path;
  for (const PlotPoint& p : user) path.push_back(toPlotter(p));
  if (fills_->polygonModeActive()) {
    // A subpolygon of its own; the pen stays at the centre.
    fills_->closeSubpolygon();
    fills_->polygonPoint(path.front(), false);
    for (size_t i = 1; i < path.size(); ++i) fills_->polygonPoint(path[i], state_.penDown);
    fills_->closeSubpolygon();
    return;
  }
  dasher_.restart();
  drawPath(path, false, true);
  dasher_.restart();
}

// AA and AR: the arc from the pen about the centre through the sweep; the
// pen ends at the arc's end, and draws only when down.
void FullCommands::arc(bool absolute) {
  double x = 0;
  double y = 0;
  double sweep = 0;
  if (!number(x) || !number(y) || !number(sweep)) return;
  const PlotPoint from = userPen();
  const PlotPoint centre = absolute ? PlotPoint{x, y} : PlotPoint{from.x + x, from.y + y};
  const double radius = std::hypot(from.x - centre.x, from.y - centre.y);
  const double start = std::atan2(from.y - centre.y, from.x - centre.x);
  std::vector<PlotPoint> user;
  arcPoints(centre, radius, start, sweep * kPi / 180, user);
  if (user.empty()) return;
  if (!state_.penDown && !fills_->polygonModeActive()) {
    movePen(toPlotter(user.back()));
    return;
  }
  for (const PlotPoint& p : user) curvePoint(toPlotter(p));
}

// AT and RT: the arc from the pen through an intermediate point to an end
// point; three points on a line draw the line to the end.
void FullCommands::threePointArc(bool absolute) {
  double v[4];
  for (double& d : v) {
    if (!number(d)) return;
  }
  const PlotPoint a = userPen();
  PlotPoint b{v[0], v[1]};
  PlotPoint c{v[2], v[3]};
  if (!absolute) {
    b = {a.x + b.x, a.y + b.y};
    c = {a.x + c.x, a.y + c.y};
  }
  std::vector<PlotPoint> user;
  const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  const double size = std::max(
      {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(c.x - a.x), std::fabs(c.y - a.y)});
  if (std::fabs(d) <= 1e-12 * size * size) {
    user.push_back(c);
  } else {
    const double a2 = a.x * a.x + a.y * a.y;
    const double b2 = b.x * b.x + b.y * b.y;
    const double c2 = c.x * c.x + c.y * c.y;
    const PlotPoint centre{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                           (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
    const double radius = std::hypot(a.x - centre.x, a.y - centre.y);
    const double start = std::atan2(a.y - centre.y, a.x - centre.x);
    auto sweepTo = [&](PlotPoint p) {
      double s = std::atan2(p.y - centre.y, p.x - centre.x) - start;
      while (s < 0) s += 2 * kPi;
      return s;
    };
    // Counter-clockwise when the intermediate point comes first that way.
    double sweep = sweepTo(c);
    if (sweepTo(b) > sweep) sweep -= 2 * kPi;
    if (a.x == c.x && a.y == c.y) sweep = 2 * kPi;
    arcPoints(centre, radius, start, sweep, user);
    user.back() = c;
  }
  if (!state_.penDown && !fills_->polygonModeActive()) {
    movePen(toPlotter(user.back()));
    return;
  }
  for (const PlotPoint& p : user) curvePoint(toPlotter(p));
}

// BZ and BR: cubic Bezier curves from the pen, each through three more
// points (BR: relative to the curve's start); the pen ends at the last.
void FullCommands::bezier(bool absolute) {
  for (;;) {
    double v[6];
    for (double& d : v) {
      if (!number(d)) return;
    }
    const PlotPoint p0 = userPen();
    PlotPoint p[3] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}};
    if (!absolute) {
      for (PlotPoint& q : p) q = {p0.x + q.x, p0.y + q.y};
    }
    // Uniform steps: n chords keep within tolerance when
    // n^2 >= 3/4 max|second difference| / tolerance.
    const double k = userDotScale();
    const double d1 = std::hypot(p0.x - 2 * p[0].x + p[1].x, p0.y - 2 * p[0].y + p[1].y);
    const double d2 = std::hypot(p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y);
    const double m = std::max(d1, d2) * k;
    const int count = curvePointCount(std::ceil(std::sqrt(0.75 * m / kChordToleranceDots)));
    std::vector<PlotPoint> user;
    for (int i = 1; i <= count; ++i) {
      const double t = static_cast<double>(i) / count;
      const double u = 1 - t;
      const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
      user.push_back({b0 * p0.x + b1 * p[0].x + b2 * p[1].x + b3 * p[2].x,
                      b0 * p0.y + b1 * p[0].y + b2 * p[1].y + b3 * p[2].y});
    }
    user.back() = p[2];
    if (state_.penDown || fills_->polygonModeActive()) {
      for (const PlotPoint& q : user) curvePoint(toPlotter(q));
    } else {
      movePen(toPlotter(user.back()));
    }
  }
}

// ---- Text the loop must not read as commands ----

void FullCommands::comment() {
  // CO "text": the quoted text; unquoted text runs to the ";".
  ParamScanner& s = scanner_;
  if (s.lookahead == kNoByteHeld) s.lookahead = s.reader.nextByte();
  while (s.lookahead == ' ') s.lookahead = s.reader.nextByte();
  if (s.lookahead == '"') {
    s.reader.skipPast('"');
    s.lookahead = kNoByteHeld;
    skipParameters(s);
    return;
  }
  if (s.lookahead == ';' || s.lookahead == kEndOfFile) {
    s.lookahead = kNoByteHeld;
    return;
  }
  s.reader.skipPast(';');
  s.lookahead = kNoByteHeld;
}

// PE: an encoded polyline.  Flags: ":" a pen number follows, "<" the next
// point is a pen-up move, ">" the count of fractional bits follows, "="
// the next point is absolute (else relative to the pen), "7" numbers are
// in 7-bit form from here on.  A number is a run of digits in base 64 (32
// in 7-bit form), the lowest first, its last digit marked by the byte's
// range; its lowest bit is the sign.  Coordinates are in current units.
// Other bytes are stepped over; ";" ends the command.  The pen goes down
// for each point not marked "<", and is up or down afterwards as before.
void FullCommands::encodedPolyline() {
  ParamScanner& s = scanner_;
  enum class Wanted { kCoordinate, kPen, kFraction };
  Wanted wanted = Wanted::kCoordinate;
  bool sevenBit = false;
  int fraction = 0;
  bool upNext = false;
  bool absoluteNext = false;
  bool haveX = false;
  double x = 0;
  double value = 0;
  double weight = 1;
  const bool wasDown = state_.penDown;
  for (;;) {
    int16_t b = s.lookahead;
    if (b == kNoByteHeld) {
      b = s.reader.nextByte();
    } else {
      s.lookahead = kNoByteHeld;
    }
    if (b == kEndOfFile || b == ';') break;
    if (b == ':') {
      wanted = Wanted::kPen;
    } else if (b == '<') {
      upNext = true;
    } else if (b == '>') {
      wanted = Wanted::kFraction;
    } else if (b == '=') {
      absoluteNext = true;
    } else if (b == '7') {
      sevenBit = true;
    }
    const int base = sevenBit ? 32 : 64;
    int digit = -1;
    bool last = false;
    if (b >= 63 && b < 63 + base) {
      digit = b - 63;
    } else if (sevenBit ? (b >= 95 && b <= 126) : (b >= 191 && b <= 254)) {
      digit = b - (sevenBit ? 95 : 191);
      last = true;
    }
    if (digit < 0) continue;
    value += digit * weight;
    weight *= base;
    if (!last) continue;
    const double magnitude = std::floor(value / 2);
    const double n = std::fmod(value, 2) == 1 ? -magnitude : magnitude;
    value = 0;
    weight = 1;
    if (wanted == Wanted::kPen) {
      flushPath();
      state_.selectedPen = wrappedPen(n);
      dasher_.restart();
      wanted = Wanted::kCoordinate;
    } else if (wanted == Wanted::kFraction) {
      fraction = static_cast<int>(std::clamp(n, 0.0, 26.0));
      wanted = Wanted::kCoordinate;
    } else if (!haveX) {
      x = n;
      haveX = true;
    } else {
      const double scale = std::ldexp(1.0, -fraction);
      PlotPoint p{x * scale, n * scale};
      if (!absoluteNext) {
        const PlotPoint from = userPen();
        p = {from.x + p.x, from.y + p.y};
      }
      state_.penDown = !upNext && state_.selectedPen != 0;
      moveOrDraw(toPlotter(p));
      haveX = false;
      upNext = false;
      absoluteNext = false;
    }
  }
  if (!wasDown) flushPath();
  state_.penDown = wasDown && state_.selectedPen != 0;
}

}  // namespace qorda

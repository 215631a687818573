#include "print/interp/full/label_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/real_numbers.h"
#include "print/interp/full/character_sets.h"
#include "print/interp/full/composed_glyphs.h"
#include "print/interp/mnemonic.h"
#include "print/interp/stroke_font.h"

namespace qorda {
namespace {

// The language's character cell: across, the character and the space after
// it; up, the character and the spacing under it.
constexpr double kCellPerWidth = 1.5;
constexpr double kLinePerHeight = 2.0;
// The stroke font against the character: the glyphs span grid columns 0 to
// 6 (the width) and capitals stand on rows 2 to 12 (the height, row 12 on
// the baseline), so the font's advance of 9 columns is one cell.
constexpr double kColumnsPerWidth = 6.0;
constexpr double kRowsPerHeight = 10.0;
constexpr int kBaselineRow = kGlyphStartRow;
static_assert(kGlyphAdvance / kColumnsPerWidth == kCellPerWidth);

constexpr double kMmPerCm = 10.0;
constexpr double kDefaultWidthCm = 0.19;
constexpr double kDefaultHeightCm = 0.27;
constexpr double kDefaultWidthPercent = 0.75;
constexpr double kDefaultHeightPercent = 1.5;
// The default font, 9 characters per inch and 11.5 points high; its
// capitals are as high as those of SI's default.
constexpr double kDefaultPitch = 9.0;
constexpr double kDefaultPoints = 11.5;
constexpr double kCapHeightCmPerPoint = kDefaultHeightCm / kDefaultPoints;
constexpr double kCmPerInch = 2.54;
// Italic leans about 14 degrees; bold widens every stroke along the line of
// writing by 8 % of the capital height at weight 3, in two more passes.
constexpr double kItalicSlant = 0.25;
constexpr double kBoldWidening = 0.08 / 3;
constexpr int kBoldPasses = 2;
constexpr int kMaxWeight = 7;
constexpr int kTabCells = 8;
constexpr size_t kMaxParameters = 32;

constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kShiftOut = 0x0E;
constexpr uint8_t kShiftIn = 0x0F;

PlotPoint operator+(PlotPoint a, PlotPoint b) { return {a.x + b.x, a.y + b.y}; }
PlotPoint operator-(PlotPoint a, PlotPoint b) { return {a.x - b.x, a.y - b.y}; }
PlotPoint operator*(PlotPoint a, double k) { return {a.x * k, a.y * k}; }
double dot(PlotPoint a, PlotPoint b) { return a.x * b.x + a.y * b.y; }
bool samePoint(PlotPoint a, PlotPoint b) {
  return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6;
}

enum class SizeMode { kRelative, kAbsolute, kFont };

// One of the two fonts, standard and alternate (SD, AD, CS, CA).
struct Font {
  int set = 0;
  bool proportional = false;
  double pitch = kDefaultPitch;
  double points = kDefaultPoints;
  bool italic = false;
  int weight = 0;
};

// What a glyph is drawn with, in plotter units.  A negative width or
// height mirrors the glyph.
struct Style {
  double width = 0;
  double height = 0;
  double slant = 0;
  int weight = 0;
  int set = 0;
};

// A character of a label placed on its line, before the label origin moves
// the line.
struct Placed {
  PlotPoint at;
  size_t line;
  uint8_t code;
  Style style;
};

// The label settings of IN and DF, and where the labels left the pen.
struct LabelSettings {
  // Without SI, SR or a font size, SR's default: on a plotter's own sheet
  // that is about 0.19 by 0.27 cm.
  SizeMode sizeMode = SizeMode::kRelative;
  double sizeWidth = kDefaultWidthPercent;  // centimetres or percent
  double sizeHeight = kDefaultHeightPercent;
  std::array<Font, 2> fonts{};
  size_t selected = 0;  // 0 standard, 1 alternate
  double slant = 0;
  double extraSpace = 0;  // in cells
  double extraLine = 0;   // in lines
  bool relativeDirection = false;
  double run = 1;
  double rise = 0;
  int path = 0;  // 0 right, 1 down, 2 left, 3 up
  bool linesReversed = false;
  int origin = 1;
  uint8_t terminator = kEtx;
  bool terminatorPrinted = false;
  bool transparent = false;
  int symbol = -1;
  std::vector<uint8_t> buffered;
  // Where the pen stood when the labels left it, and the start of the
  // line they write on; a pen moved by anything else starts a new line.
  bool penKnown = false;
  PlotPoint lastPen;
  PlotPoint carriageReturn;
};

}  // namespace

struct LabelCommands::State : LabelSettings {
  State(ParamScanner& s, DrawingTarget& t) : scanner(s), target(t) {}

  ParamScanner& scanner;
  DrawingTarget& target;

  void reset() { static_cast<LabelSettings&>(*this) = LabelSettings{}; }

  // --- Reading ---------------------------------------------------------

  int16_t takeByte() {
    if (scanner.lookahead != kNoByteHeld) {
      int16_t b = scanner.lookahead;
      scanner.lookahead = kNoByteHeld;
      return b;
    }
    return scanner.reader.nextByte();
  }

  // Every number up to the command's end; a command reads the first few.
  std::vector<double> parameters() {
    std::vector<double> out;
    while (out.size() < kMaxParameters && scanNumber(scanner)) out.push_back(scanner.lastNumber);
    skipParameters(scanner);
    return out;
  }

  // The text of LB or BL, up to the terminator (kept when it prints) or
  // the end of the file.
  std::vector<uint8_t> readText() {
    std::vector<uint8_t> text;
    for (;;) {
      int16_t b = takeByte();
      if (b == kEndOfFile) break;
      if (b == terminator) {
        if (terminatorPrinted) text.push_back(terminator);
        break;
      }
      text.push_back(static_cast<uint8_t>(b));
    }
    return text;
  }

  // --- Geometry --------------------------------------------------------

  Style style() const {
    const Font& f = fonts[selected];
    Style s;
    s.slant = slant + (f.italic ? kItalicSlant : 0);
    s.weight = f.weight;
    s.set = f.set;
    const double unitsPerCm = kMmPerCm * target.plotterUnitsPerMm();
    switch (sizeMode) {
      case SizeMode::kAbsolute:
        s.width = sizeWidth * unitsPerCm;
        s.height = sizeHeight * unitsPerCm;
        break;
      case SizeMode::kRelative: {
        PlotPoint p1 = target.scalingPoint1();
        PlotPoint p2 = target.scalingPoint2();
        s.width = sizeWidth / 100 * (p2.x - p1.x);
        s.height = sizeHeight / 100 * (p2.y - p1.y);
        break;
      }
      case SizeMode::kFont: {
        double height = f.points * kCapHeightCmPerPoint;
        double width = f.proportional ? height * kDefaultWidthCm / kDefaultHeightCm
                                      : kCmPerInch / f.pitch / kCellPerWidth;
        s.width = width * unitsPerCm;
        s.height = height * unitsPerCm;
        break;
      }
    }
    return s;
  }

  // The direction of writing as a unit vector (DR follows P1 and P2).
  PlotPoint along() const {
    PlotPoint v{run, rise};
    if (relativeDirection) {
      PlotPoint p1 = target.scalingPoint1();
      PlotPoint p2 = target.scalingPoint2();
      v = {run / 100 * (p2.x - p1.x), rise / 100 * (p2.y - p1.y)};
    }
    double length = std::hypot(v.x, v.y);
    if (!(length > 0) || !std::isfinite(length)) return {1, 0};
    return v * (1 / length);
  }
  static PlotPoint upOf(PlotPoint d) { return {-d.y, d.x}; }

  // From one character to the next along the path of DV.
  PlotPoint charStep(const Style& s, PlotPoint d) const {
    const PlotPoint u = upOf(d);
    const double gap = 1 + extraSpace;
    switch (path) {
      case 1:
        return u * (-kLinePerHeight * s.height * gap);
      case 2:
        return d * (-kCellPerWidth * s.width * gap);
      case 3:
        return u * (kLinePerHeight * s.height * gap);
      default:
        return d * (kCellPerWidth * s.width * gap);
    }
  }

  // One line feed: a quarter turn clockwise from the path, or the other way.
  PlotPoint lineStep(const Style& s, PlotPoint d) const {
    const PlotPoint u = upOf(d);
    const double gap = 1 + extraLine;
    PlotPoint step;
    switch (path) {
      case 1:
        step = d * (-kCellPerWidth * s.width * gap);
        break;
      case 2:
        step = u * (kLinePerHeight * s.height * gap);
        break;
      case 3:
        step = d * (kCellPerWidth * s.width * gap);
        break;
      default:
        step = u * (-kLinePerHeight * s.height * gap);
        break;
    }
    return linesReversed ? step * -1 : step;
  }

  double glyphLengthAlongPath(const Style& s) const {
    return path == 1 || path == 3 ? std::abs(s.height) : std::abs(s.width);
  }

  // --- Drawing ---------------------------------------------------------

  // One glyph with its bottom left (the baseline's start) at `corner`: the
  // font's glyph, upright, and the strokes composed on it (an accent).
  void drawGlyph(uint8_t code, PlotPoint corner, const Style& s, PlotPoint d) {
    const ComposedGlyph glyph = composedGlyph(s.set, code);
    const PlotPoint u = upOf(d);
    auto place = [&](double column, double row) {
      double y = (kBaselineRow - row) * s.height / kRowsPerHeight;
      double x = column * s.width / kColumnsPerWidth + s.slant * y;
      return corner + d * x + u * y;
    };
    std::vector<std::vector<PlotPoint>> strokes;
    const FontGlyph base = fontGlyph(glyph.fontCode);
    auto addStrokes = [&](const GlyphRecord& record, bool ofFont, int raisedRows) {
      std::vector<PlotPoint> stroke;
      PlotPoint previous = place(0, kBaselineRow);
      for (uint8_t b : record) {
        if (b == 0) break;
        const int column = (b >> 4) & 7;
        const int row = b & 0x0F;
        PlotPoint p =
            ofFont ? place(base.column(column, row), row) : place(column, row - raisedRows);
        if (b & kStrokeDraw) {
          if (stroke.empty()) stroke.push_back(previous);
          stroke.push_back(p);
        } else if (!stroke.empty()) {
          strokes.push_back(std::move(stroke));
          stroke.clear();
        }
        previous = p;
      }
      if (!stroke.empty()) strokes.push_back(std::move(stroke));
    };
    addStrokes(base.record, true, 0);
    addStrokes(glyph.strokes, false, glyph.rise);
    const int weight = std::min(s.weight, kMaxWeight);
    const double widening = weight > 0 ? kBoldWidening * weight * std::abs(s.height) : 0;
    for (const std::vector<PlotPoint>& line : strokes) {
      target.drawStroke(line);
      for (int pass = 1; widening > 0 && pass <= kBoldPasses; ++pass) {
        std::vector<PlotPoint> moved = line;
        for (PlotPoint& p : moved) p = p + d * (widening * pass / kBoldPasses);
        target.drawStroke(moved);
      }
    }
  }

  // How the label origin places a label's lines.
  enum class Lines {
    // Each line by itself as it ends, the first on the pen's line and the
    // others under it (a label drawn as it arrives).
    kEach,
    // All of them as one block, its lines at its left and its last line
    // on the pen's line for the bottom positions (a buffered label, known
    // whole before it is drawn).
    kBlock,
  };

  // A label at the pen: the control characters act, the other bytes are
  // placed, the lines are moved as the label origin says, then drawn; the
  // pen ends where the next character would go.
  void drawText(const std::vector<uint8_t>& text, Lines lines) {
    const PlotPoint start = target.penPosition();
    if (lines == Lines::kBlock || !penKnown || !samePoint(start, lastPen)) carriageReturn = start;
    const PlotPoint d = along();
    const PlotPoint u = upOf(d);
    const Style first = style();

    PlotPoint pen = start;
    std::vector<PlotPoint> lineStarts{carriageReturn};
    std::vector<Placed> placed;
    // A carriage return takes the pen to the line's start itself, not to
    // where the label origin moved the line.
    bool lineMoved = false;
    for (uint8_t b : text) {
      const Style s = style();
      if (!transparent && b < 0x20) {
        switch (b) {
          case kCarriageReturn:
            pen = lineStarts.back();
            lineMoved = false;
            break;
          case kLineFeed: {
            PlotPoint step = lineStep(s, d);
            pen = pen + step;
            lineStarts.push_back(lineStarts.back() + step);
            break;
          }
          case kBackspace:
            pen = pen - charStep(s, d);
            break;
          case kTab: {
            PlotPoint step = charStep(s, d);
            double cell = dot(step, step);
            if (cell > 0) {
              double column = dot(pen - lineStarts.back(), step) / cell;
              double stop = (std::floor(column / kTabCells + 1e-9) + 1) * kTabCells;
              pen = pen + step * (stop - column);
            }
            break;
          }
          case kShiftOut:
            selected = 1;
            break;
          case kShiftIn:
            selected = 0;
            break;
          default:
            break;  // the other control codes do nothing
        }
        continue;
      }
      placed.push_back({pen, lineStarts.size() - 1, b, s});
      pen = pen + charStep(s, d);
      lineMoved = true;
    }

    // The label origin: along the path the start, middle or end of each
    // line at the pen; across it the baseline, the middle or the top of the
    // capitals; 11 to 19 half a character further away from the pen.
    const int position = origin > 10 ? origin - 10 : origin;
    const double alongFraction = ((position - 1) / 3) * 0.5;
    const double acrossFraction = ((position - 1) % 3) * 0.5;
    PlotPoint pathUnit = charStep(first, d);
    double pathLength = std::hypot(pathUnit.x, pathUnit.y);
    pathUnit = pathLength > 0 ? pathUnit * (1 / pathLength) : d;
    std::vector<double> extent(lineStarts.size(), 0.0);
    for (const Placed& g : placed) {
      PlotPoint corner = g.at - lineStarts[g.line];
      for (PlotPoint c : {corner, corner + d * g.style.width, corner + u * g.style.height,
                          corner + d * g.style.width + u * g.style.height}) {
        extent[g.line] = std::max(extent[g.line], dot(c, pathUnit));
      }
    }
    double awayAlong = 0;
    double awayAcross = 0;
    if (origin > 10) {
      awayAlong = (0.5 - alongFraction) * glyphLengthAlongPath(first);
      awayAcross = (0.5 - acrossFraction) * first.height;
    }
    // The move across one line, and for a block the lift that brings its
    // lines up over the pen: (1 - fraction) of the distance from the last
    // line to the first, so that the bottom, middle or top of the block
    // (the last baseline to the first line's capitals) is at the pen.
    const PlotPoint lineAcross = u * (awayAcross - acrossFraction * first.height);
    PlotPoint blockLift{0, 0};
    std::vector<double> width = extent;
    if (lines == Lines::kBlock) {
      blockLift = u * (dot(lineStarts.front() - lineStarts.back(), u) * (1 - acrossFraction));
      std::fill(width.begin(), width.end(), *std::max_element(extent.begin(), extent.end()));
    }
    std::vector<PlotPoint> alongShift(lineStarts.size());
    for (size_t i = 0; i < alongShift.size(); ++i) {
      alongShift[i] = pathUnit * (awayAlong - alongFraction * width[i]);
    }

    for (const Placed& g : placed) {
      drawGlyph(g.code, g.at + alongShift[g.line] + lineAcross + blockLift, g.style, d);
    }
    // The pen follows the last line as drawn along the path, but stays on
    // that line's own line: the origin's move across a line only places
    // the glyphs, so a line drawn from the end of "LEFT OF POINT" (LO 18)
    // leaves at the height of the point.
    const PlotPoint end = (lineMoved ? pen + alongShift.back() : pen) + blockLift;
    carriageReturn = lineStarts.back() + blockLift;
    target.movePen(end);
    lastPen = end;
    penKnown = true;
  }

  // CP: spaces along the path and lines up (against the line feed); alone,
  // the start of the next line.
  void characterPlot(const std::vector<double>& p) {
    if (p.size() == 1) return;
    const PlotPoint start = target.penPosition();
    if (!penKnown || !samePoint(start, lastPen)) carriageReturn = start;
    const Style s = style();
    const PlotPoint d = along();
    const PlotPoint line = lineStep(s, d);
    PlotPoint end;
    if (p.empty()) {
      carriageReturn = carriageReturn + line;
      end = carriageReturn;
    } else {
      // Spaces and lines move the pen alone: a carriage return still goes
      // back to the start of the line the pen left.
      end = start + charStep(s, d) * p[0] - line * p[1];
    }
    target.movePen(end);
    lastPen = end;
    penKnown = true;
  }

  void symbolAt(PlotPoint at) {
    if (symbol < 0) return;
    const Style s = style();
    const PlotPoint d = along();
    drawGlyph(static_cast<uint8_t>(symbol), at - d * (s.width / 2) - upOf(d) * (s.height / 2), s,
              d);
  }

  // --- Commands --------------------------------------------------------

  // SD and AD: kind, value pairs; none restores the default font.
  void defineFont(Font& f) {
    std::vector<double> p = parameters();
    if (p.empty()) {
      f = Font{};
      return;
    }
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      const double value = p[i + 1];
      switch (truncatedInt32(p[i])) {
        case 1:
          f.set = setOfSymbolSet(truncatedInt32(value));
          break;
        case 2:
          f.proportional = value == 1;
          break;
        case 3:
          if (value > 0) {
            f.pitch = value;
            sizeMode = SizeMode::kFont;
          }
          break;
        case 4:
          if (value > 0) {
            f.points = value;
            sizeMode = SizeMode::kFont;
          }
          break;
        case 5:
          f.italic = value == 1 || value == 2;
          break;
        case 6:
          f.weight = value >= -kMaxWeight && value <= kMaxWeight ? static_cast<int>(value) : 0;
          break;
        default:
          break;  // the typeface: every one is the stroke font
      }
    }
  }

  void characterSet(Font& f) {
    std::vector<double> p = parameters();
    f.set = p.empty() ? 0 : plotterSet(truncatedInt32(p[0]));
  }

  void size(SizeMode mode, double defaultWidth, double defaultHeight) {
    std::vector<double> p = parameters();
    if (p.size() == 1) return;
    sizeMode = mode;
    sizeWidth = p.empty() ? defaultWidth : p[0];
    sizeHeight = p.empty() ? defaultHeight : p[1];
  }

  void direction(bool relative) {
    std::vector<double> p = parameters();
    if (p.size() == 1) return;
    if (p.empty()) {
      relativeDirection = relative;
      run = 1;
      rise = 0;
    } else if (p[0] != 0 || p[1] != 0) {
      relativeDirection = relative;
      run = p[0];
      rise = p[1];
    }
  }

  bool execute(uint8_t a, uint8_t b) {
    switch (mnemonic(static_cast<char>(upperLetter(a)), static_cast<char>(upperLetter(b)))) {
      case mnemonic('L', 'B'):
        drawText(readText(), Lines::kEach);
        return true;
      case mnemonic('B', 'L'):
        buffered = readText();
        return true;
      case mnemonic('P', 'B'):
        skipParameters(scanner);
        drawText(buffered, Lines::kBlock);
        return true;
      case mnemonic('S', 'I'):
        size(SizeMode::kAbsolute, kDefaultWidthCm, kDefaultHeightCm);
        return true;
      case mnemonic('S', 'R'):
        size(SizeMode::kRelative, kDefaultWidthPercent, kDefaultHeightPercent);
        return true;
      case mnemonic('S', 'L'): {
        std::vector<double> p = parameters();
        slant = p.empty() ? 0 : p[0];
        return true;
      }
      case mnemonic('E', 'S'): {
        std::vector<double> p = parameters();
        extraSpace = p.empty() ? 0 : p[0];
        extraLine = p.size() < 2 ? 0 : p[1];
        return true;
      }
      case mnemonic('D', 'I'):
        direction(false);
        return true;
      case mnemonic('D', 'R'):
        direction(true);
        return true;
      case mnemonic('D', 'V'): {
        std::vector<double> p = parameters();
        int newPath = p.empty() ? 0 : truncatedInt32(p[0]);
        int lines = p.size() < 2 ? 0 : truncatedInt32(p[1]);
        if (newPath >= 0 && newPath <= 3 && (lines == 0 || lines == 1)) {
          path = newPath;
          linesReversed = lines == 1;
        }
        return true;
      }
      case mnemonic('L', 'O'): {
        std::vector<double> p = parameters();
        int n = p.empty() ? 1 : truncatedInt32(p[0]);
        if ((n >= 1 && n <= 9) || (n >= 11 && n <= 19)) origin = n;
        return true;
      }
      case mnemonic('C', 'P'):
        characterPlot(parameters());
        return true;
      case mnemonic('S', 'S'):
        skipParameters(scanner);
        selected = 0;
        return true;
      case mnemonic('S', 'A'):
        skipParameters(scanner);
        selected = 1;
        return true;
      case mnemonic('C', 'S'):
        characterSet(fonts[0]);
        return true;
      case mnemonic('C', 'A'):
        characterSet(fonts[1]);
        return true;
      case mnemonic('S', 'D'):
        defineFont(fonts[0]);
        return true;
      case mnemonic('A', 'D'):
        defineFont(fonts[1]);
        return true;
      case mnemonic('D', 'T'):
        defineTerminator();
        return true;
      case mnemonic('T', 'D'): {
        std::vector<double> p = parameters();
        transparent = !p.empty() && p[0] != 0;
        return true;
      }
      case mnemonic('S', 'M'):
        symbolMode();
        return true;
      case mnemonic('F', 'I'):
      case mnemonic('F', 'N'):
      case mnemonic('L', 'M'):
        // Every font is the stroke font, and labels are read a byte at a
        // time.
        parameters();
        return true;
      default:
        return false;
    }
  }

  // DT t,mode: any byte but ";" ends the labels from now on; mode 0 prints
  // it, 1 (the default) does not.
  void defineTerminator() {
    int16_t t = takeByte();
    terminator = kEtx;
    terminatorPrinted = false;
    if (t == kEndOfFile || t == ';') return;
    terminator = static_cast<uint8_t>(t);
    std::vector<double> p = parameters();
    terminatorPrinted = !p.empty() && p[0] == 0;
  }

  // SM c: c drawn at every vertex; SM alone ends it.
  void symbolMode() {
    int16_t c = takeByte();
    symbol = -1;
    if (c == kEndOfFile || c == ';') return;
    if (c <= ' ') {
      scanner.lookahead = c;  // a separator of the next command
      return;
    }
    symbol = c;
    skipParameters(scanner);
  }
};

LabelCommands::LabelCommands(ParamScanner& scanner, DrawingTarget& target)
    : state_(std::make_unique<State>(scanner, target)) {}

LabelCommands::~LabelCommands() = default;

void LabelCommands::reset() { state_->reset(); }

bool LabelCommands::execute(uint8_t first, uint8_t second) {
  return state_->execute(first, second);
}

void LabelCommands::symbolAtVertex(PlotPoint at) { state_->symbolAt(at); }

}  // namespace qorda

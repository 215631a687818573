#include "print/interp/labels.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "print/interp/arcs.h"
#include "print/interp/stroke_font.h"

namespace qorda {
namespace {

// rnd into 32 bits (halves away from zero); false beyond the range.
bool rounded32(double v, int32_t& out) {
  const double r = std::round(v);
  if (!fitsInt32(r)) return false;
  out = roundedInt32(r);
  return true;
}

// The font's grid as one size and direction place it: column i x width and
// row -j x height, each times the direction's cosine and sine, made once
// for a label instead of at each of its points (the same products).
struct GlyphGrid {
  std::array<double, 8> xc, xs;
  std::array<double, 16> yc, ys;
};

GlyphGrid gridOf(const PlotterState& state) {
  GlyphGrid g;
  for (int i = 0; i < 8; ++i) {
    const double gx = i * state.charWidth;
    g.xc[static_cast<size_t>(i)] = gx * state.dirCos;
    g.xs[static_cast<size_t>(i)] = gx * state.dirSin;
  }
  for (int j = 0; j < 16; ++j) {
    const double gy = -j * state.charHeight;
    g.yc[static_cast<size_t>(j)] = gy * state.dirCos;
    g.ys[static_cast<size_t>(j)] = gy * state.dirSin;
  }
  return g;
}

// `line(from, to)` files each stroke.
template <typename Line>
void drawGlyphOn(PlotterState& state, UnitEmitter& emitter, Line&& line, uint8_t code,
                 const GlyphGrid& g) {
  const double c = state.dirCos;
  const double s = state.dirSin;
  const double w = state.charWidth;
  const double h = state.charHeight;
  state.penX = state.penX - kGlyphPenRow * s * h;
  state.penY = state.penY + kGlyphPenRow * c * h;
  int k = glyphIndex(code);
  if (k >= 0) {
    // Each point is mapped to dots once, though it ends two strokes.
    DotPoint prev =
        dotPoint(emitter, state.penX + kGlyphStartRow * s * h, state.penY - kGlyphStartRow * c * h);
    GlyphRecord record = glyphRecord(k);
    for (uint8_t b : record) {
      if (b == 0) break;
      const size_t i = (b >> 4) & 7;
      const size_t j = b & 0x0F;
      const DotPoint p =
          dotPoint(emitter, g.xc[i] + state.penX - g.ys[j], g.yc[j] + g.xs[i] + state.penY);
      if (b & kStrokeDraw) line(prev, p);
      prev = p;
    }
  }
  state.penX = state.penX + kGlyphPenRow * s * h + kGlyphAdvance * w * c;
  state.penY = state.penY - kGlyphPenRow * c * h + kGlyphAdvance * w * s;
}

}  // namespace

void drawLabel(ParamScanner& scanner, PlotterState& state, UnitEmitter& emitter) {
  uint8_t text[kMaxLabelBytes];
  size_t length = 0;
  for (;;) {
    int16_t b = scanner.reader.nextByte();
    if (b == kEndOfFile || b == kLabelTerminator) break;
    if (length < kMaxLabelBytes) text[length++] = static_cast<uint8_t>(b);
  }
  // Size, direction, pen and pattern stay the same through a label.
  const GlyphGrid grid = gridOf(state);
  DotLineBatch lines(emitter);
  const auto line = [&lines](DotPoint from, DotPoint to) { lines.emit(from, to); };
  for (size_t i = 0; i < length; ++i) drawGlyphOn(state, emitter, line, text[i], grid);
}

void drawGlyph(PlotterState& state, UnitEmitter& emitter, uint8_t code) {
  // Stroke by stroke through emitDotLine: the literal form of a label's
  // batch.
  const auto line = [&emitter](DotPoint from, DotPoint to) { emitDotLine(emitter, from, to); };
  drawGlyphOn(state, emitter, line, code, gridOf(state));
}

void sizeCommand(ParamScanner& scanner, PlotterState& state) {
  state.charWidth = 0.19;
  state.charHeight = 0.135;
  if (scanNumber(scanner)) {
    state.charWidth = scanner.lastNumber;
    state.charHeight = nextNumber(scanner) / 2;
  }
  state.charWidth *= 63.0;
  state.charHeight *= 63.0;
  skipParameters(scanner);
}

void relativeSizeCommand(ParamScanner& scanner, PlotterState& state) {
  const double width = nextNumber(scanner);
  const double height = nextNumber(scanner);
  // -1 would divide by zero.
  if (width != -1.0 && height != -1.0) {
    state.charWidth = 1.2 / (width + 1.0);
    state.charHeight = 0.75 / (height + 1.0);
  }
  skipParameters(scanner);
}

void directionCommand(ParamScanner& scanner, PlotterState& state) {
  const double oldCos = state.dirCos;
  const double oldSin = state.dirSin;
  state.dirCos = 1.0;
  state.dirSin = 0.0;
  if (scanNumber(scanner)) {
    const double run = scanner.lastNumber;
    const double rise = nextNumber(scanner);
    int32_t x, y;
    if (rounded32(run * 100, x) && rounded32(rise * 100, y)) {
      double angle = directionAngle(x, y);
      state.dirCos = std::cos(angle);
      state.dirSin = std::sin(angle);
    } else {
      state.dirCos = oldCos;
      state.dirSin = oldSin;
    }
  }
  skipParameters(scanner);
}

}  // namespace qorda

// Label text: LB draws its text with the built-in stroke font, SI and SR
// set the character size, DI the direction of writing.  The strokes go out
// as ordinary line units, so labels turn and mirror with the drawing and
// take the current pen and line pattern.
#ifndef QORDA_PRINT_INTERP_LABELS_H_
#define QORDA_PRINT_INTERP_LABELS_H_

#include <cstddef>
#include <cstdint>

#include "print/interp/plot_transform.h"
#include "print/interp/plotter_state.h"
#include "print/interp/scanner.h"

namespace qorda {

constexpr uint8_t kLabelTerminator = 0x03;
constexpr size_t kMaxLabelBytes = 255;

// LB: reads the text up to the terminator 03h (or the end of the file),
// keeping at most 255 bytes, and draws it at the pen whatever the pen's
// state.  Every byte is a glyph; none has a meaning of its own.
void drawLabel(ParamScanner& scanner, PlotterState& state, UnitEmitter& emitter);

// One character at the pen, then the pen advances 9 charWidth along the
// direction of writing.  Codes without a glyph (below 20h, from E0h up)
// draw nothing and still advance.  Each stroke is filed by emitDotLine,
// as drawLabel files them in its batch.
void drawGlyph(PlotterState& state, UnitEmitter& emitter, uint8_t code);

// SI width, height in centimetres (0.19, 0.27 without parameters; one
// parameter serves for both).
void sizeCommand(ParamScanner& scanner, PlotterState& state);

// SR width, height: the sizes 1.2 / (width + 1) and 0.75 / (height + 1).
// A parameter of -1 leaves both sizes as they were.
void relativeSizeCommand(ParamScanner& scanner, PlotterState& state);

// DI run, rise: writing along the direction of the vector, counted to two
// decimals; without parameters along +x.  A run or rise whose hundredfold
// leaves the 32-bit range leaves the direction as it was.
void directionCommand(ParamScanner& scanner, PlotterState& state);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_LABELS_H_

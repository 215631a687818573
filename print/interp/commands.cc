/*
 * Carries out HP-GL commands on the plotter state and passes what they draw to the unit emitter.
 * The command loop calls startOfFile once per file, then execute for each mnemonic, which picks
 * the operation and lets it read its parameters from the shared scanner. The scanner keeps the
 * last number read, and an operation that finds a parameter missing takes that number instead.
 * Pen, modes, window and rotation persist in the state from one command to the next, until a
 * command or a reset changes them.
 */
#include "print/interp/commands.h"

#include <cmath>

#include "common/real_numbers.h"
#include "print/interp/arcs.h"
#include "print/interp/labels.h"
#include "print/interp/mnemonic.h"

namespace qorda {
namespace {

// Being listed here changes only the result of execute. The parameters are skipped in either case,
// by execute for these mnemonics and by the command loop for unknown ones.
bool isIgnored(uint16_t m) {
  switch (m) {
    case mnemonic('C', 'A'):
    case mnemonic('C', 'P'):
    case mnemonic('C', 'S'):
    case mnemonic('D', 'R'):
    case mnemonic('D', 'T'):
    case mnemonic('F', 'T'):
    case mnemonic('P', 'S'):
    case mnemonic('P', 'T'):
    case mnemonic('R', 'T'):
    case mnemonic('R', 'R'):
    case mnemonic('S', 'A'):
    case mnemonic('S', 'C'):
    case mnemonic('S', 'L'):
    case mnemonic('S', 'M'):
    case mnemonic('S', 'S'):
    case mnemonic('T', 'L'):
    case mnemonic('U', 'C'):
    case mnemonic('V', 'S'):
    case mnemonic('W', 'G'):
      return true;
    default:
      return false;
  }
}

}  // namespace

void resetDrawingState(PlotterState& state) {
  state.penX = 0;
  state.penY = 0;
  state.penDown = false;
  state.absoluteMode = true;
  // This is an index, one below the number SP takes, so it equals the pen chosen by SP2.
  state.penIndex = 1;
  state.lineType = 0;
  // Differs from a bare LT, which also selects type 0 but sets the length to 4.
  state.patternLength = 1;
  state.charWidth = 1.0;
  state.charHeight = 1.0;
  state.dirCos = 1.0;
  state.dirSin = 0.0;
}

void resetWindow(const RunSettings& settings, PlotterState& state) {
  state.windowX1 = 0;
  state.windowY1 = 0;
  // With maxDot 2000 and one dot per unit the window reaches 4000 in x and 2000 in y.
  state.windowX2 = 2.0 * settings.maxDot / settings.dotsPerUnit;
  state.windowY2 = settings.maxDot / settings.dotsPerUnit;
}

void resetRotation(const RunSettings& settings, PlotterState& state) {
  state.rotationAngle = 0;
  // Must follow the change of angle, since the quadrant is derived from it.
  updateQuadrant(settings, state);
}

HpglCommands::HpglCommands(const RunSettings& settings, PlotterState& state, ParamScanner& scanner,
                           UnitStore& store, BandState& run)
    : settings_(settings),
      state_(state),
      scanner_(scanner),
      emitter_{settings, state, store, run} {}

void HpglCommands::startOfFile() {
  resetDrawingState(state_);
  resetRotation(settings_, state_);
  resetWindow(settings_, state_);
}

bool HpglCommands::execute(uint8_t first, uint8_t second) {
  // The first letter goes in the high byte, so P and A give 0x5041. Case matters: lower-case
  // letters match no entry.
  const uint16_t m = static_cast<uint16_t>(first << 8 | second);
  switch (m) {
    case mnemonic('A', 'A'):
      // Cases that return at once bypass the shared skipParameters at the end; arcCommand and
      // circleCommand call it themselves.
      arcCommand(scanner_, state_, emitter_, ArcCentre::kAbsolute, false);
      return true;
    case mnemonic('A', 'R'):
      arcCommand(scanner_, state_, emitter_, ArcCentre::kRelative, false);
      return true;
    case mnemonic('E', 'W'):
      arcCommand(scanner_, state_, emitter_, ArcCentre::kAbsolute, true);
      return true;
    case mnemonic('C', 'I'):
      circleCommand(scanner_, state_, emitter_);
      return true;
    case mnemonic('L', 'B'):
      drawLabel(scanner_, state_, emitter_);
      return true;
    case mnemonic('S', 'I'):
      sizeCommand(scanner_, state_);
      return true;
    case mnemonic('S', 'R'):
      relativeSizeCommand(scanner_, state_);
      return true;
    case mnemonic('D', 'I'):
      directionCommand(scanner_, state_);
      return true;
    case mnemonic('P', 'A'):
      moves(true);
      break;
    case mnemonic('P', 'R'):
      moves(false);
      break;
    case mnemonic('P', 'U'):
      penMoves(false);
      break;
    case mnemonic('P', 'D'):
      penMoves(true);
      break;
    case mnemonic('E', 'A'):
      rectangle(false);
      break;
    case mnemonic('E', 'R'):
      rectangle(true);
      break;
    case mnemonic('S', 'P'):
      selectPen();
      break;
    case mnemonic('L', 'T'):
      lineType();
      break;
    case mnemonic('I', 'W'):
      plotWindow();
      break;
    case mnemonic('I', 'P'):
      scalingPoints();
      break;
    case mnemonic('R', 'O'):
      rotation();
      break;
    case mnemonic('I', 'N'):
      resetDrawingState(state_);
      resetRotation(settings_, state_);
      break;
    case mnemonic('D', 'F'):
      resetDrawingState(state_);
      resetWindow(settings_, state_);
      break;
    default:
      if (!isIgnored(m)) return false;
      break;
  }
  // Drops whatever the operation left unread, such as the second number of SP1,2.
  skipParameters(scanner_);
  return true;
}

void HpglCommands::moveTo(double x, double y) {
  // The line starts at the old pen position, so it must go out before penX and penY change. With
  // the pen up the position still moves.
  if (state_.penDown) emitLine(emitter_, state_.penX, state_.penY, x, y);
  state_.penX = x;
  state_.penY = y;
}

void HpglCommands::moves(bool absolute) {
  // Only a bare PA or PR changes the mode that PU and PD follow. With coordinates, the choice
  // holds for this command alone.
  if (!scanNumber(scanner_)) {
    state_.absoluteMode = absolute;
    return;
  }
  do {
    // scanNumber has already read x into lastNumber, so it must be copied before nextNumber reads
    // y. With an odd count y repeats x: PA1,2,3 goes to (1, 2) and then to (3, 3).
    double x = scanner_.lastNumber;
    double y = nextNumber(scanner_);
    if (!absolute) {
      x += state_.penX;
      y += state_.penY;
    }
    moveTo(x, y);
  } while (scanNumber(scanner_));
}

void HpglCommands::penMoves(bool down) {
  // Set before the coordinates are read, so PD already draws to its first point and PU moves there
  // without drawing.
  state_.penDown = down;
  if (!scanNumber(scanner_)) return;
  do {
    double x = scanner_.lastNumber;
    double y = nextNumber(scanner_);
    // Tested for each pair against the current pen, which moveTo has just advanced, so relative
    // points build on one another.
    if (!state_.absoluteMode) {
      x += state_.penX;
      y += state_.penY;
    }
    moveTo(x, y);
  } while (scanNumber(scanner_));
}

void HpglCommands::rectangle(bool relative) {
  double x = nextNumber(scanner_);
  double y = nextNumber(scanner_);
  if (relative) {
    x += state_.penX;
    y += state_.penY;
  }
  // The four sides run from the pen corner along x, along y and back again. They go straight to
  // the emitter instead of through moveTo, so they are drawn even with the pen up and leave the
  // pen in place.
  const double px = state_.penX;
  const double py = state_.penY;
  emitLine(emitter_, px, py, x, py);
  emitLine(emitter_, x, py, x, y);
  emitLine(emitter_, x, y, px, y);
  emitLine(emitter_, px, y, px, py);
}

void HpglCommands::selectPen() {
  // Stands when no number follows, and is also what SP0 gives: -1 masked to four bits is 15.
  state_.penIndex = 15;
  if (scanNumber(scanner_)) {
    // Held in 64 bits so that subtracting 1 from the lowest 32-bit value cannot overflow.
    int64_t n = truncatedInt32(scanner_.lastNumber);
    state_.penIndex = static_cast<uint16_t>((n - 1) & 15);
  }
}

void HpglCommands::lineType() {
  state_.lineType = 0;
  state_.patternLength = 4;
  if (scanNumber(scanner_)) {
    state_.lineType = static_cast<uint8_t>(truncatedInt32(scanner_.lastNumber) & 15);
    // A missing length takes the last number, here the type before masking: LT18 gives type 2 but
    // length 18.
    state_.patternLength = static_cast<uint8_t>(truncatedInt32(nextNumber(scanner_)) & 127);
  }
}

void HpglCommands::plotWindow() {
  if (!scanNumber(scanner_)) {
    resetWindow(settings_, state_);
    return;
  }
  // The corners are stored as given, in plotter units and without sorting, so the first may lie
  // beyond the second.
  state_.windowX1 = scanner_.lastNumber;
  state_.windowY1 = nextNumber(scanner_);
  state_.windowX2 = nextNumber(scanner_);
  state_.windowY2 = nextNumber(scanner_);
}

void HpglCommands::scalingPoints() {
  if (!scanNumber(scanner_)) return;
  // The values are discarded, but reading them moves the scanner's last number: after IP0,0,7,9 a
  // command lacking parameters works with 9.
  nextNumber(scanner_);
  if (!scanNumber(scanner_)) return;
  nextNumber(scanner_);
}

void HpglCommands::rotation() {
  if (!scanNumber(scanner_)) {
    resetRotation(settings_, state_);
    return;
  }
  int32_t n = truncatedInt32(scanner_.lastNumber);
  // Keeps the low 16 bits as a signed value, so RO65626 stores 90, being 65536 too large.
  state_.rotationAngle =
      static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(n) & 0xFFFF));
  updateQuadrant(settings_, state_);
}

}  // namespace qorda

// The HP-GL command set: the plotter state's resets and the command table
// that the command loop consults for every two-letter mnemonic.
#ifndef QORDA_PRINT_INTERP_COMMANDS_H_
#define QORDA_PRINT_INTERP_COMMANDS_H_

#include <cstdint>

#include "print/interp/command_loop.h"
#include "print/interp/plot_transform.h"
#include "print/interp/plotter_state.h"
#include "print/interp/scanner.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"
#include "print/store/unit_store.h"

namespace qorda {

// Pen at (0, 0) and up, absolute moves, pen index 1, line type 0 with
// length 1, character size 1 x 1 along +x.  The plot window, the rotation
// and the scanner's last number stay.
void resetDrawingState(PlotterState& state);

// The plot window (0, 0) to (2 maxDot, maxDot) / dotsPerUnit: as high in y
// as the print line is wide, twice that in x.
void resetWindow(const RunSettings& settings, PlotterState& state);

// RO 0, and the quadrant recomputed.
void resetRotation(const RunSettings& settings, PlotterState& state);

// The command table of the interpreter: AA AR CI DF DI EA ER EW IN IP IW LB
// LT PA PR PU PD RO SI SR SP, and the mnemonics accepted and ignored (CA CP
// CS DR DT FT PS PT RT RR SA SC SL SM SS TL UC VS WG), whose parameters are
// skipped.  It acts on the plotter state and files what it draws in the
// unit store; it owns none of the records it is given.
class HpglCommands : public CommandTable {
 public:
  HpglCommands(const RunSettings& settings, PlotterState& state, ParamScanner& scanner,
               UnitStore& store, BandState& run);

  // resetDrawingState, resetRotation, resetWindow.
  void startOfFile() override;
  bool execute(uint8_t first, uint8_t second) override;

 private:
  void moves(bool absolute);
  void penMoves(bool down);
  void moveTo(double x, double y);
  void rectangle(bool relative);
  void selectPen();
  void lineType();
  void plotWindow();
  void scalingPoints();
  void rotation();

  const RunSettings& settings_;
  PlotterState& state_;
  ParamScanner& scanner_;
  UnitEmitter emitter_;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_COMMANDS_H_

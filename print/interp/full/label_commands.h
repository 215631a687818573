// The label commands of the full language (LB, SI, SR, SL, ES, DI, DR, DV,
// LO, CP, BL, PB, SS, SA, CS, CA, DT, SD, AD, FI, FN, TD, SM, LM): their
// state, and labels drawn with the stroke font through a DrawingTarget.
//
// A character takes one cell of the language: its width plus half of it
// across, its height twice up (a label of n characters is n cells long).
// The glyphs stand on the pen's baseline, and the pen ends where the next
// character would go; with a label origin the pen follows the label along
// its line but stays on its own line.  A carriage return goes back to the
// start of the line: where the last label began, or where the pen is if
// something else has moved it since a label left it (CP's spaces and lines
// move the pen alone).  A label places each of its lines by the label
// origin as it ends; a buffered label (PB) is placed as one block.
#ifndef QORDA_PRINT_INTERP_FULL_LABEL_COMMANDS_H_
#define QORDA_PRINT_INTERP_FULL_LABEL_COMMANDS_H_

#include <cstdint>
#include <memory>

#include "print/interp/full/drawing_target.h"
#include "print/interp/scanner.h"

namespace qorda {

class LabelCommands {
 public:
  LabelCommands(ParamScanner& scanner, DrawingTarget& target);
  ~LabelCommands();
  // The label state of IN and DF.
  void reset();
  // Runs a label command, reading its parameters and its text (LB and BL
  // read to the terminator of DT); false when the mnemonic is not one of
  // them.  Mnemonics in either case.
  bool execute(uint8_t first, uint8_t second);
  // With SM set, draws the symbol centred at `at` (called at every vertex
  // the interpreter plots); nothing otherwise.
  void symbolAtVertex(PlotPoint at);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_LABEL_COMMANDS_H_

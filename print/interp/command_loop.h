// The command loop of pass one: finds the two-letter mnemonics in the plot
// file, handles the "##" comment and the ESC "." device-control escape
// itself, hands every other mnemonic to the command table, shows the unit
// count every 200 pairs and honours the stop key.
#ifndef QORDA_PRINT_INTERP_COMMAND_LOOP_H_
#define QORDA_PRINT_INTERP_COMMAND_LOOP_H_

#include <cstdint>

#include "common/keys.h"
#include "common/text_output.h"
#include "print/interp/scanner.h"
#include "print/store/unit_store.h"

namespace qorda {

// The interpreter's vocabulary, as the loop sees it.
class CommandTable {
 public:
  virtual ~CommandTable() = default;
  // The resets at the start of every file.
  virtual void startOfFile() = 0;
  // Runs the operation of the mnemonic (first, second); false when the
  // table does not hold it (the loop then skips its parameters).
  virtual bool execute(uint8_t first, uint8_t second) = 0;
};

// Everything the loop works with for one file.
struct CommandLoop {
  PlotFileReader& reader;
  ParamScanner& scanner;
  CommandTable& table;
  const UnitStore& store;  // unitCount for the progress figure
  TextOutput& console;
  Keyboard& keyboard;
};

// Reads the open file to its end, or until a stop is requested.
void interpretPlotFile(CommandLoop& loop);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_COMMAND_LOOP_H_

// The command loop of the full language: mnemonics in either letter case,
// white space and ";" between commands, ESC sequences stepped over, the
// unit count every 200 commands and the stop key; it returns at the end of
// each page so that the driver prints it before the next is read.
#ifndef QORDA_PRINT_INTERP_FULL_FULL_LOOP_H_
#define QORDA_PRINT_INTERP_FULL_FULL_LOOP_H_

#include "print/interp/command_loop.h"
#include "print/interp/full/full_commands.h"

namespace qorda {

enum class FullLoopEnd { kFileEnd, kPageEnd, kStopped };

// Reads on from the reader's position; `fromStart` runs the start-of-file
// resets first.  The path in hand is drawn at the end of the file.
FullLoopEnd interpretFullPlot(CommandLoop& loop, FullCommands& commands, bool fromStart);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_FULL_LOOP_H_

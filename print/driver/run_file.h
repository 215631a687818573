// The print program from start-up to its end, and the run of one input
// file: pass one reads the plot file into the unit store, pass two draws
// and sends the page band by band.
#ifndef QORDA_PRINT_DRIVER_RUN_FILE_H_
#define QORDA_PRINT_DRIVER_RUN_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "print/driver/print_job.h"

namespace qorda {

// The whole program for these arguments; returns the exit status.
int runPrintProgram(PrintJob& job, const std::vector<std::string>& args);

// One input file, `pathPrefix` + `fileName` of the run state.
void runFile(PrintJob& job);

// The same with FULL=1: a first reading finds the extent of each page, the
// second files each page's drawing, placed so that its extent starts at
// the page's edge, and prints it before the next page is read; each page
// goes to its own numbered output file and image, or after a page eject.
void runFullFile(PrintJob& job);

// The numbered name for `counter`: directory, name and extension of
// `base` kept whole, the counter in (at least) three digits before the
// extension: OUT.PRN gives OUT000.PRN, myplot.prn myplot000.prn.
std::string numberedName(const std::string& base, int32_t counter);

// The lowest free numbered name from `counter` on; counter is advanced to
// it.  False when every number up to 32767 is taken.
bool findFreeNumberedName(const std::string& base, int16_t& counter, std::string& name);

// The last band index of the page (negative: no band at all).
int lastBandIndex(const RunSettings& settings, const PlotterState& plotter, uint16_t maxUnitRow);

// The stored units of every band list, one line each, for DUMPUNITS.
void dumpUnits(UnitStore& store, TextOutput& out);

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_RUN_FILE_H_

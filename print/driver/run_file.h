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

// The outputs of the band loop for these settings, in their order: the
// page image (IMAGE) first, as it takes each band before anything else
// reads it, then the screen (printer 0) or the printer stream.
void chooseSinks(PrintJob& job);

// The last band index of the page (negative: no band at all).
int lastBandIndex(const RunSettings& settings, const PlotterState& plotter, uint16_t maxUnitRow);

// The stored units of every band list, one line each, for DUMPUNITS.
void dumpUnits(UnitStore& store, TextOutput& out);

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_RUN_FILE_H_

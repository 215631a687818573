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

// The settings of the run from the settings file in programDir and the
// arguments, the printer in force and the rotation quadrant; the lines
// about them go to `messages` (default: the console), options that name
// no keyword to standard error.
void readRunSettings(PrintJob& job, const std::vector<std::string>& args,
                     TextOutput* messages = nullptr);

// The plot on standard input (the file argument "-") as the next file:
// copied once, so it can be read as often as the run needs; a second "-"
// is skipped with a line that says so.
void runStandardInput(PrintJob& job);

// One input file, `pathPrefix` + `fileName` of the run state, in the steps
// below: open the input, read the plot, page geometry, print the bands,
// finish the file.
void runFile(PrintJob& job);

// The same with FULL=1: a first reading finds the extent of each page, the
// second files each page's drawing, placed so that its extent starts at
// the page's edge, and prints it before the next page is read; each page
// goes to its own numbered output file and image, or after a page eject.
void runFullFile(PrintJob& job);

// Opens the plot file for reading through the band buffer's first bytes.
// False when it cannot be opened.
bool openPlot(PrintJob& job, const std::string& path);

// When OUTPUT is set: creates the file's output file under the next free
// numbered name, and the printer stream goes there until finishFile.  False
// (with the line that says so) when every number is taken.
bool openOutputFile(PrintJob& job);

// Pass one from the reader's position through `commands` (the job's own,
// or a table wrapped around them): the band lists emptied, the "reading."
// line, then every command of the plot until the file ends or the stop key
// is pressed; the plot file stays open.  With DUMPUNITS the stored units
// go to standard error.
void readPlot(PrintJob& job, CommandTable& commands);

// The page of the plot just read: bands 0 to lastBand, held to the band
// lists (cut when the drawing reaches further).
struct PageGeometry {
  int lastBand = -1;
  bool cut = false;
};

// Turns the plot window by the quarter turns of the rotation, sets the
// file's column limits from it and counts the bands of the page.
PageGeometry pageGeometry(PrintJob& job);

// Pass two: every band of `page` drawn and handed to the sinks, the status
// line naming `name` showing the progress; then the stream is on the disk.
// The sinks' lines about the page are added to `notes`.  False when the
// stop key ended it: the band in hand was not sent, and the sinks have
// ended the page, their lines written at once.
bool printBands(PrintJob& job, const Page& page, const std::string& name, std::string& notes);

// After the last band: the file's line with its unit count and elapsed
// time, the lines about dropped units and a cut page and the sinks' notes;
// the output file is closed.
void finishFile(PrintJob& job, const PageGeometry& page, const std::string& notes);

// The elapsed time of the file's line since the run began, right-aligned
// in 17 columns.
std::string elapsedText(PrintJob& job);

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

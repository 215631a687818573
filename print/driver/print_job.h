// Everything the print program keeps for its whole run, owned by main and
// passed by reference to each stage.  A test builds a fresh one.
#ifndef QORDA_PRINT_DRIVER_PRINT_JOB_H_
#define QORDA_PRINT_DRIVER_PRINT_JOB_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/keys.h"
#include "common/output_channel.h"
#include "common/text_output.h"
#include "platform/clock.h"
#include "platform/cpu_threads.h"
#include "platform/environment.h"
#include "platform/expanded_memory.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "print/driver/run_state.h"
#include "print/driver/sheets.h"
#include "print/driver/store_report.h"
#include "print/interp/command_loop.h"
#include "print/interp/commands.h"
#include "print/interp/plot_file_reader.h"
#include "print/interp/plotter_state.h"
#include "print/interp/scanner.h"
#include "print/output/band_sink.h"
#include "print/output/page_image.h"
#include "print/output/printer_channel.h"
#include "print/output/printer_def.h"
#include "print/output/printer_sink.h"
#include "print/output/screen_preview.h"
#include "print/raster/arc_table.h"
#include "print/raster/band_buffer.h"
#include "print/raster/band_workers.h"
#include "print/raster/raster.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"
#include "print/store/area_store.h"
#include "print/store/unit_store.h"

namespace qorda {

struct PrintJob {
  PrintJob(TextOutput& out, TextOutput& err, KeySource& keys, Environment env,
           Clock& time = systemClock())
      : environment(std::move(env)),
        console(out),
        errors(err),
        keyboard(keys),
        clock(time),
        storeFaults(out) {}

  Environment environment;  // as the program found it at start-up
  TextOutput& console;      // standard output
  TextOutput& errors;       // standard error: the unit dump
  Keyboard keyboard;
  Clock& clock;  // the time of day and the elapsed time of each file
  RunSettings settings;
  // The settings as the file and the options gave them, nothing derived
  // (FIT derives its own from these), and as derived for the run (each
  // file starts from these).
  RunSettings givenSettings;
  RunSettings userSettings;
  bool settingsChanged = false;  // the file in hand runs with FIT's settings
  RunState run;
  BandState bands;
  PlotterState plotter;
  PlotFileReader reader;
  ParamScanner scanner{reader};
  StoreFaultLines storeFaults;  // the store's failures on the console
  UnitStore store{&storeFaults};
  AreaStore areas;  // the filled areas of the full language; empty with FULL=0
  ExpandedMemory ems{emsPagesFromEnvironment(environment)};  // tried first for the store
  // Cleared before each band drawn into it and read only as far as the
  // reader filled it, so left untouched until then (a page drawn by the
  // band workers never faults its pages in).
  std::unique_ptr<BandBuffer> band = untouchedBandBuffer();
  // The arc table of bands drawn on the band loop's thread (one thread),
  // made for the first of them.
  std::unique_ptr<ArcTable> arcTable;
  std::unique_ptr<CommandTable> commands =
      std::make_unique<HpglCommands>(settings, plotter, scanner, store, bands);

  // Where printer strings and bands go for the current file: the numbered
  // output file, the printer, or nowhere (the screen, or no printer yet).
  OutputChannel* channel = nullptr;
  std::unique_ptr<OutputFile> outputFile;
  // A device or a FIFO named as the output, open for the whole run: a
  // reader of a FIFO sees one stream, not an end after the first file.
  std::unique_ptr<OutputFile> outputDevice;
  // The printer itself, opened once at start-up when the program prints to
  // it (no output file); null otherwise.
  std::unique_ptr<PrinterChannel> printer;
  // The graphics screen and its output, made at start-up with printer 0
  // (their planes are large, and no other run touches them).
  std::unique_ptr<ScreenPreview> preview;

  // The printer in force (printers 1 to 4), decoded and held to the band
  // once at start-up; every output reads this one.
  PrinterDef printerDef;
  // The outputs of the band loop, and those chosen at start-up in their
  // order.
  PrinterSink printerSink{settings, printerDef, channel};
  std::unique_ptr<ScreenSink> screenSink;
  PageImage image{settings, printerDef};  // the page image of the current file (IMAGE)
  std::vector<BandSink*> sinks;

  // The literal drawing is the fast one's oracle in the checks.
  DrawingPath drawingPath = DrawingPath::kFast;
  // Threads that draw the bands ahead of the one being sent; 1 draws each
  // band on the band loop's own thread, as it is sent.
  int renderThreads = renderThreadsFromEnvironment(environment);
  // How long a piece of a band takes to draw, in nanoseconds, before the
  // band loop starts workers for it (0: from the first band).
  int64_t workerWorth = BandWorkers::kWorthAWorker;

  // The sheet of PAPER; while a sheet is printed, each band is cut to its
  // printable area (a copy, so drawn bands stay as drawn) and the filled
  // areas are kept for the sheets beside it.
  SheetLayout sheet;
  bool cutToSheet = false;
  std::unique_ptr<BandBuffer> sheetBand;  // made for the first band cut on this thread

  std::string programDir;  // where the settings file is looked for
  // Main's console, moved to standard error when the printer stream goes
  // to standard output (OUTPUT=-); null in tests.
  StdioOutput* movableConsole = nullptr;
  // The plot of the file argument "-", read from standard input once per
  // run.
  std::unique_ptr<StreamCopy> standardInput;
  bool somethingMissing = false;  // a specification matched nothing or a file did not open
};

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_PRINT_JOB_H_

#include "print/driver/run_file.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/exit_codes.h"
#include "common/text.h"
#include "common/version.h"
#include "platform/files.h"
#include "print/driver/input_list.h"
#include "print/driver/settings.h"
#include "print/driver/store_report.h"
#include "print/interp/plot_transform.h"
#include "print/output/numbered_name.h"
#include "print/output/printer_table.h"
#include "print/output/status_line.h"
#include "print/raster/area_fill.h"
#include "print/raster/band_workers.h"
#include "print/raster/render.h"

namespace qorda {
namespace {

int32_t secondsOfDay() {
  time_t now = ::time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// Whole seconds of a clock that never goes back, so an elapsed time across
// midnight stays right.
int64_t monotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec;
}

// A real number truncated into 16 bits without undefined behaviour for
// values beyond the range (they are held at the range's ends).
int16_t clampedTrunc16(double v) {
  if (!(v == v)) return 0;
  v = std::trunc(v);
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

// The file's output file is closed (keeping all that was written) and the
// channel goes back to the printer, or to nowhere.
void closeOutputFile(PrintJob& job) {
  if (!job.outputFile) return;
  job.outputFile->close();
  job.outputFile.reset();
  job.channel = job.printer.get();
}

// A sink's line about its page, when it has one.
void writeNote(TextOutput& console, const std::string& note) {
  if (!note.empty()) console.write(note);
}

}  // namespace

int lastBandIndex(const RunSettings& settings, const PlotterState& plotter, uint16_t maxUnitRow) {
  double extent = std::round((plotter.windowX2 - plotter.windowX1) * settings.dotsPerUnit);
  // Taken as a 16-bit number, as the page length always was.
  int64_t wide = 0;
  if (extent == extent)
    wide = static_cast<int64_t>(std::clamp(extent, -2147483648.0, 2147483647.0));
  int16_t t = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(wide) & 0xFFFF));
  int L = maxUnitRow;
  int height = settings.bandHeight;
  return t > L + 8 ? (L + 8) / height : (t + 8) / height;
}

void dumpUnits(UnitStore& store, TextOutput& out) {
  for (int band = 0; band < kBandCount; ++band) {
    int32_t n = store.bandHeads[static_cast<size_t>(band)];
    while (n != -1 && n >= 1 && n <= store.unitCount) {
      const PlotUnit& u = readUnit(store, n);
      char line[96];
      std::snprintf(line, sizeof line, "%d %d %04X %d %d %d %d %d\n", band, n, u.attr, u.row1,
                    u.row2, u.col1, u.col2, u.next);
      out.write(line);
      n = u.next;
    }
  }
}

namespace {

// One drawn band to the sinks, after the stop key and the status line;
// false when the stop key ends the run (the band is not sent).
bool sendBand(PrintJob& job, const BandBuffer& band, int last) {
  if (stopRequested(job.keyboard)) return false;
  for (int i = 0; i < 4; ++i) {
    showStatus(job.console, job.run.fileName, job.store.unitCount, job.bands.currentBand + 1,
               last + 1, job.bands.pendingUnits, job.printer.get());
  }
  for (BandSink* sink : job.sinks) sink->band(band, job.bands);
  // Each band reaches the file as it is sent, so an interrupted run keeps
  // every band before the one in hand.
  if (job.outputFile) job.outputFile->flush();
  return true;
}

// Bands 0 to last, each drawn and sent in turn; false after a stop.
bool printBandsInTurn(PrintJob& job, int last) {
  BandState& bands = job.bands;
  const RunSettings& settings = job.settings;
  Raster raster{settings, bands, job.store, *job.band, *job.arcTable, job.keyboard};
  raster.path = job.drawingPath;
  for (int band = 0; band <= last; ++band) {
    enterBand(bands, band, settings.bandHeight);
    ClearBand(*job.band);
    RenderBand(raster);
    if (job.areas.areaCount() > 0) {
      FillAreasInBand(job.areas, *job.band, bands.FirstRow, bands.LastRow, bands.ColumnLow,
                      std::min<int>(bands.ColumnHigh, settings.maxDot - 1));
    }
    if (!sendBand(job, *job.band, last)) return false;
  }
  return true;
}

// The same bands, drawn ahead by worker threads: this thread walks the
// store band after band and sends the drawn bands in order.
bool printBandsAhead(PrintJob& job, int last) {
  BandState& bands = job.bands;
  const RunSettings& settings = job.settings;
  BandWorkers workers(settings, job.store, job.keyboard, &job.areas, job.renderThreads,
                      job.drawingPath);
  int32_t walkPending = bands.pendingUnits;
  int walked = 0;
  for (int band = 0; band <= last; ++band) {
    for (; walked <= last && walked < band + workers.depth(); ++walked) {
      BandState ahead = bands;
      enterBand(ahead, walked, settings.bandHeight);
      std::vector<DrawItem> items;
      WalkBand(job.store, settings, walked, ahead.FirstRow, walkPending, items);
      workers.submit(ahead, std::move(items), walkPending);
    }
    enterBand(bands, band, settings.bandHeight);
    const BandBuffer& drawn = workers.wait(band, bands.pendingUnits);
    if (!sendBand(job, drawn, last)) return false;
    workers.release(band);
  }
  return true;
}

// Bands 0 to last of the page; false when the stop key ended the run.
bool printBands(PrintJob& job, int last) {
  return job.renderThreads > 1 ? printBandsAhead(job, last) : printBandsInTurn(job, last);
}

}  // namespace

void runFile(PrintJob& job) {
  RunState& run = job.run;
  BandState& bands = job.bands;
  RunSettings& settings = job.settings;
  UnitStore& store = job.store;
  TextOutput& console = job.console;
  std::string path = run.pathPrefix + run.fileName;

  // A file that cannot be opened is skipped with a message: an empty page
  // sent in its place would hide the failure.
  job.reader.setBuffer(job.band->bytes.data(), kReaderBufferSize);
  if (!job.reader.open(path)) {
    console.write("\r" + path + " cannot be opened.\n");
    job.somethingMissing = true;
    return;
  }

  std::string outputPath;
  if (!settings.outputName.empty()) {
    if (!findFreeNumberedName(settings.outputName, run.outputCounter, outputPath)) {
      job.reader.close();
      console.write(noFreeNameLine(settings.outputName, "output file"));
      job.somethingMissing = true;
      return;
    }
    job.outputFile = std::make_unique<OutputFile>(outputPath);
    job.channel = job.outputFile.get();
  }

  run.startSeconds = secondsOfDay();
  int64_t startMonotonic = monotonicSeconds();
  resetBandHeads(store);
  job.areas.reset();
  int blanks = std::max(1, 13 - static_cast<int>(run.fileName.size()));
  console.write("\r" + run.fileName + std::string(static_cast<size_t>(blanks), ' ') + " reading.");

  CommandLoop loop{job.reader, job.scanner, *job.commands, store, console, job.keyboard};
  interpretPlotFile(loop);
  job.reader.close();
  console.write("\r");

  if (settings.dumpUnits) dumpUnits(store, job.errors);
  // The page reaches as far as the last row of a filled area.
  if (job.areas.maxRow() > bands.maxUnitRow)
    bands.maxUnitRow = static_cast<uint16_t>(std::min(job.areas.maxRow(), int32_t{0xFFFF}));

  // Quarter turns swap the window's axes.
  PlotterState& p = job.plotter;
  int q = std::abs(p.rotationQuadrant);
  if (q == 2 || q == 4) {
    std::swap(p.windowX1, p.windowY1);
    std::swap(p.windowX2, p.windowY2);
  }

  // The column limits: the window's y range, 8 dots of margin for the pen.
  int high = clampedTrunc16(p.windowY2 * settings.dotsPerUnit + settings.offsetY) + 8;
  if (high > settings.maxDot) high = settings.maxDot;
  bands.ColumnHigh = static_cast<int16_t>(std::min(high, 32767));
  int low = clampedTrunc16(p.windowY1 * settings.dotsPerUnit + settings.offsetY) - 8;
  if (low < 0) low = 0;
  bands.ColumnLow = static_cast<int16_t>(low);

  bands.pendingUnits = store.unitCount;
  showStatus(console, run.fileName, store.unitCount, 0, 0, bands.pendingUnits, job.printer.get());

  int last = lastBandIndex(settings, p, bands.maxUnitRow);
  bool cut = false;
  if (last >= kBandCount) {
    // The band lists end at band 220; what lies beyond was not stored.
    last = kBandCount - 1;
    cut = true;
  }
  const Page page{run.fileName, last, bands.maxUnitRow};
  for (BandSink* sink : job.sinks) writeNote(console, sink->beginPage(page));
  if (!printBands(job, last)) {
    // The band in hand is not sent; what was sent stays in the file.
    for (BandSink* sink : job.sinks) writeNote(console, sink->endPage(false));
    closeOutputFile(job);
    return;
  }

  std::string notes;
  for (BandSink* sink : job.sinks) notes += sink->endPage(true);
  // The stream is on the disk before the line that says the file is done:
  // a full disk must not follow a report of success.
  if (job.outputFile) job.outputFile->flush();
  console.write(unitUseLine(run.fileName, store.unitCount));
  int64_t elapsed = monotonicSeconds() - startMonotonic;
  std::string clock = clockText(static_cast<int32_t>(elapsed));
  console.write(
      std::string(static_cast<size_t>(std::max(0, 17 - static_cast<int>(clock.size()))), ' ') +
      clock + "\n");
  if (store.droppedUnits > 0) {
    console.write(std::to_string(store.droppedUnits) + " units dropped: the unit store holds " +
                  std::to_string(store.unitCapacity()) + " units.\n");
  }
  if (cut) {
    console.write("The page was cut after band " + std::to_string(kBandCount) +
                  ": the drawing reaches further.\n");
  }
  writeNote(console, notes);
  closeOutputFile(job);
}

void chooseSinks(PrintJob& job) {
  job.sinks.clear();
  if (!job.settings.imageName.empty()) job.sinks.push_back(&job.image);
  if (job.settings.printerNo == 0) {
    job.sinks.push_back(&job.screenSink);
  } else {
    job.sinks.push_back(&job.printerSink);
  }
}

int runPrintProgram(PrintJob& job, const std::vector<std::string>& args) {
  TextOutput& console = job.console;
  console.write(std::string("HP-GL plotter file print out program ") + kVersionText + "\n");
  if (args.empty()) {
    for (const std::string& line : usageLines()) console.writeSystemText(line + "\n");
    return kExitOk;
  }
  job.run.outputCounter = 0;
  readSettings(job.settings, args, job.programDir, console);
  if (job.settings.printerNo > 0) job.printerDef = printerInForce(job.settings.printerNo);
  updateQuadrant(job.settings, job.plotter);
  job.areas.setBandHeight(job.settings.bandHeight);
  job.keyboard.stopFlag = false;

  // The band buffer and the store are reserved once for the whole run.
  openStore(job.store, &job.ems, job.settings.useEms, console);
  if (job.store.unitCapacity() == 0) {
    console.write("Not enough memory.\n");
    return kExitFailure;
  }

  RunSettings& s = job.settings;
  if (s.printerNo == 0) {
    console.write("CRT output\n");
    job.preview.start(console, job.environment);
  } else if (!s.outputName.empty()) {
    console.write(s.outputName + " output\n");
  } else {
    console.write(job.printerDef.name + "\n");
    job.printer = OpenPrinter(job.environment);
    job.channel = job.printer.get();
  }

  chooseSinks(job);

  for (const std::string& spec : s.fileSpecs) {
    if (job.keyboard.stopFlag) break;
    InputList list = buildInputList(spec);
    if (list.names.empty()) {
      console.write(spec + " not found.\n");
      job.somethingMissing = true;
      continue;
    }
    if (list.droppedNames > 0) {
      console.write(spec + ": only the first " + std::to_string(kMaxInputNames) + " of " +
                    std::to_string(list.names.size() + list.droppedNames) + " files are run.\n");
    }
    job.run.pathPrefix = list.pathPrefix;
    for (;;) {
      job.run.fileName = nextInputName(list);
      if (job.run.fileName.empty() || job.keyboard.stopFlag) break;
      if (job.run.fileName == "." || job.run.fileName == "..") continue;
      job.bands.maxUnitRow = 0;
      runFile(job);
    }
  }

  if (s.printerNo == 0) job.preview.endOfProgram(job.keyboard, console);
  closeStore(job.store, console);
  if (job.printer) job.printer->close();
  return job.somethingMissing ? kExitFailure : kExitOk;
}

}  // namespace qorda

#include "print/driver/run_file.h"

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
#include "print/raster/render.h"

namespace qorda {
namespace {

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

void runFile(PrintJob& job) {
  const std::string path = job.run.pathPrefix + job.run.fileName;
  // A file that cannot be opened is skipped with a message: an empty page
  // sent in its place would hide the failure.
  if (!openPlot(job, path)) {
    job.console.write("\r" + path + " cannot be opened.\n");
    job.somethingMissing = true;
    return;
  }
  if (!openOutputFile(job)) {
    job.reader.close();
    job.somethingMissing = true;
    return;
  }
  job.run.startSeconds = job.clock.secondsOfDay();
  job.run.startMonotonic = job.clock.monotonicSeconds();
  readPlot(job);
  job.reader.close();
  const PageGeometry page = pageGeometry(job);
  std::string notes;
  if (!printBands(job, page, notes)) return;
  finishFile(job, page, notes);
}

bool openPlot(PrintJob& job, const std::string& path) {
  job.reader.setBuffer(job.band->bytes.data(), kReaderBufferSize);
  return job.reader.open(path);
}

bool openOutputFile(PrintJob& job) {
  const std::string& base = job.settings.outputName;
  if (base.empty()) return true;
  std::string path;
  if (!findFreeNumberedName(base, job.run.outputCounter, path)) {
    job.console.write(noFreeNameLine(base, "output file"));
    return false;
  }
  job.outputFile = std::make_unique<OutputFile>(path);
  job.channel = job.outputFile.get();
  return true;
}

void readPlot(PrintJob& job) {
  const std::string& name = job.run.fileName;
  resetBandHeads(job.store);
  job.areas.reset();
  job.bands.maxUnitRow = 0;
  int blanks = std::max(1, 13 - static_cast<int>(name.size()));
  job.console.write("\r" + name + std::string(static_cast<size_t>(blanks), ' ') + " reading.");
  CommandLoop loop{job.reader, job.scanner, *job.commands, job.store, job.console, job.keyboard};
  interpretPlotFile(loop);
  job.console.write("\r");
  if (job.settings.dumpUnits) dumpUnits(job.store, job.errors);
  // The page reaches as far as the last row of a filled area.
  BandState& bands = job.bands;
  if (job.areas.maxRow() > bands.maxUnitRow)
    bands.maxUnitRow = static_cast<uint16_t>(std::min(job.areas.maxRow(), int32_t{0xFFFF}));
}

PageGeometry pageGeometry(PrintJob& job) {
  const RunSettings& settings = job.settings;
  // Quarter turns swap the window's axes.
  PlotterState p = job.plotter;
  int q = std::abs(p.rotationQuadrant);
  if (q == 2 || q == 4) {
    std::swap(p.windowX1, p.windowY1);
    std::swap(p.windowX2, p.windowY2);
  }

  // The column limits: the window's y range, 8 dots of margin for the pen.
  BandState& bands = job.bands;
  int high = clampedTrunc16(p.windowY2 * settings.dotsPerUnit + settings.offsetY) + 8;
  if (high > settings.maxDot) high = settings.maxDot;
  bands.ColumnHigh = static_cast<int16_t>(std::min(high, 32767));
  int low = clampedTrunc16(p.windowY1 * settings.dotsPerUnit + settings.offsetY) - 8;
  if (low < 0) low = 0;
  bands.ColumnLow = static_cast<int16_t>(low);

  PageGeometry page;
  page.lastBand = lastBandIndex(settings, p, bands.maxUnitRow);
  if (page.lastBand >= kBandCount) {
    // The band lists end at band 220; what lies beyond was not stored.
    page.lastBand = kBandCount - 1;
    page.cut = true;
  }
  return page;
}

bool printBands(PrintJob& job, const PageGeometry& page, std::string& notes) {
  const RunSettings& settings = job.settings;
  const std::string& name = job.run.fileName;
  UnitStore& store = job.store;
  TextOutput& console = job.console;
  BandState& bands = job.bands;

  bands.pendingUnits = store.unitCount;
  showStatus(console, name, store.unitCount, 0, 0, bands.pendingUnits, job.printer.get());
  const Page sinkPage{name, page.lastBand, bands.maxUnitRow};
  for (BandSink* sink : job.sinks) writeNote(console, sink->beginPage(sinkPage));

  Raster raster{settings, bands, store, *job.band, *job.arcTable, job.keyboard};
  raster.path = job.drawingPath;
  for (int band = 0; band <= page.lastBand; ++band) {
    enterBand(bands, band, settings.bandHeight);
    ClearBand(*job.band);
    RenderBand(raster);
    if (job.areas.areaCount() > 0) {
      FillAreasInBand(job.areas, *job.band, bands.FirstRow, bands.LastRow, bands.ColumnLow,
                      std::min<int>(bands.ColumnHigh, settings.maxDot - 1));
    }
    if (stopRequested(job.keyboard)) {
      // The band just rendered is not sent; what was sent stays in the file.
      for (BandSink* sink : job.sinks) writeNote(console, sink->endPage(false));
      closeOutputFile(job);
      return false;
    }
    for (int i = 0; i < 4; ++i) {
      showStatus(console, name, store.unitCount, band + 1, page.lastBand + 1, bands.pendingUnits,
                 job.printer.get());
    }
    for (BandSink* sink : job.sinks) sink->band(*job.band, bands);
    // Each band reaches the file as it is sent, so an interrupted run keeps
    // every band before the one in hand.
    if (job.outputFile) job.outputFile->flush();
  }
  for (BandSink* sink : job.sinks) notes += sink->endPage(true);
  return true;
}

void finishFile(PrintJob& job, const PageGeometry& page, const std::string& notes) {
  TextOutput& console = job.console;
  const UnitStore& store = job.store;
  // The stream is on the disk before the line that says the file is done:
  // a full disk must not follow a report of success.
  if (job.outputFile) job.outputFile->flush();
  console.write(unitUseLine(job.run.fileName, store.unitCount));
  const int64_t elapsed = job.clock.monotonicSeconds() - job.run.startMonotonic;
  const std::string clock = clockText(static_cast<int32_t>(elapsed));
  console.write(
      std::string(static_cast<size_t>(std::max(0, 17 - static_cast<int>(clock.size()))), ' ') +
      clock + "\n");
  if (store.droppedUnits > 0) {
    console.write(std::to_string(store.droppedUnits) + " units dropped: the unit store holds " +
                  std::to_string(store.unitCapacity()) + " units.\n");
  }
  if (page.cut) {
    console.write("The page was cut after band " + std::to_string(kBandCount) +
                  ": the drawing reaches further.\n");
  }
  writeNote(console, notes);
  closeOutputFile(job);
}

void readRunSettings(PrintJob& job, const std::vector<std::string>& args) {
  readSettings(job.settings, args, job.programDir, job.console);
  if (job.settings.printerNo > 0) job.printerDef = printerInForce(job.settings.printerNo);
  updateQuadrant(job.settings, job.plotter);
  job.areas.setBandHeight(job.settings.bandHeight);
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
  readRunSettings(job, args);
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
      runFile(job);
    }
  }

  if (s.printerNo == 0) job.preview.endOfProgram(job.keyboard, console);
  closeStore(job.store, console);
  if (job.printer) job.printer->close();
  return job.somethingMissing ? kExitFailure : kExitOk;
}

}  // namespace qorda

#include "print/driver/run_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/exit_codes.h"
#include "common/host_error.h"
#include "common/program_help.h"
#include "common/real_numbers.h"
#include "common/text.h"
#include "common/version.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "print/driver/input_list.h"
#include "print/driver/settings.h"
#include "print/driver/sheets.h"
#include "print/driver/store_report.h"
#include "print/interp/full/dot_sink.h"
#include "print/interp/full/full_commands.h"
#include "print/interp/full/full_loop.h"
#include "print/interp/full/language_use.h"
#include "print/interp/not_a_plot.h"
#include "print/interp/plot_transform.h"
#include "print/output/band_encoder.h"
#include "print/output/numbered_name.h"
#include "print/output/printer_table.h"
#include "print/output/status_line.h"
#include "print/raster/area_fill.h"
#include "print/raster/band_workers.h"
#include "print/raster/render.h"
#include "print/run/bands.h"

namespace qorda {
namespace {

// The file's output file is closed (keeping all that was written) and the
// channel goes back to the printer, or to nowhere.
void closeOutputFile(PrintJob& job) {
  if (!job.outputFile) return;
  job.outputFile->close();
  job.outputFile.reset();
  job.channel = job.printer.get();
}

// Console text kept until it is known where the console goes.
class HeldText : public TextOutput {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// What the status line counts as in use: the stored units, and the full
// language's filled areas and wide lines beside them (none with FULL=0).
int32_t elementsInUse(const PrintJob& job) {
  const int64_t n = int64_t{job.store.unitCount} + static_cast<int64_t>(job.areas.areaCount());
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

// A sink's line about its page, when it has one.
void writeNote(TextOutput& console, const std::string& note) {
  if (!note.empty()) console.write(note);
}

// What the band workers made of a drawn band besides its dots.
struct FinishedAhead {
  bool cut = false;                 // cut to the sheet already
  BandSink* preparedFor = nullptr;  // the sink whose bytes are made
  const EncodedBand* prepared = nullptr;
};

// One drawn band to the sinks, after the stop key and the status line;
// false when the stop key ends the run (the band is not sent).
bool sendBand(PrintJob& job, const BandBuffer& band, const Page& page, const std::string& name,
              const FinishedAhead& ahead = {}) {
  if (stopRequested(job.keyboard)) return false;
  showStatus(job.console, name, elementsInUse(job), job.bands.currentBand + 1, page.lastBand + 1,
             job.bands.pendingUnits, job.printer.get(), 4);
  const BandBuffer* out = &band;
  if (job.cutToSheet && !ahead.cut) {
    if (!job.sheetBand) job.sheetBand = std::make_unique<BandBuffer>();
    *job.sheetBand = band;
    cutBandToSheet(*job.sheetBand, job.bands, job.sheet);
    out = job.sheetBand.get();
  }
  for (BandSink* sink : job.sinks) {
    if (sink == ahead.preparedFor) {
      sink->bandPrepared(*ahead.prepared, job.bands);
    } else {
      sink->band(*out, job.bands);
    }
  }
  // Each band reaches the file as it is sent, so an interrupted run keeps
  // every band before the one in hand.
  if (job.outputFile) job.outputFile->flush();
  return true;
}

// On the worker that drew a band: its cut to the sheet and the bytes of
// the first sink that prepares its bands (the printer's commands), so that
// the band loop's thread only sends them.
class FinishOnWorkers : public BandFinish {
 public:
  // For `bandsInHand` bands in hand at once.
  FinishOnWorkers(const PrintJob& job, int bandsInHand)
      : job_(job), slots_(static_cast<size_t>(bandsInHand)) {
    for (BandSink* sink : job.sinks) {
      if (sink->preparesBands()) {
        sink_ = sink;
        break;
      }
    }
  }

  // Before band `band` is handed in, on the band loop's thread: its slot
  // takes room for the bytes of any band of a real printer, a spare one
  // when a band sent gave its room back.  Made here, as bands come in hand,
  // not all at once (a page drawn by the band loop's thread alone has two
  // in hand), nor grown by the workers: each slot's bytes would be
  // allocated anew in the memory of whichever thread encodes there.
  void enter(int band) {
    if (sink_ == nullptr) return;
    Slot& slot = slotOf(band);
    if (!spare_.empty()) {
      slot.bytes = std::move(spare_.back());
      spare_.pop_back();
    } else {
      ++made_;
    }
    // A band too long to keep gave its room up.
    makeRoom(slot.bytes);
  }

  // Room for every band in hand, made at once before workers start: the
  // heap grown while they start and fault their pages in holds them up.
  void enterAll() {
    if (sink_ == nullptr) return;
    for (; made_ < slots_.size(); ++made_) {
      spare_.emplace_back();
      makeRoom(spare_.back());
    }
  }

  // After band `band` is sent: its room is spare again.
  void leave(int band) {
    if (sink_ == nullptr) return;
    Slot& slot = slotOf(band);
    spare_.push_back(std::move(slot.bytes));
    slot.bytes = EncodedBand();
    slot.made = false;
  }

  void finish(BandBuffer& band, const BandState& bands) override {
    if (job_.cutToSheet) cutBandToSheet(band, bands, job_.sheet);
    if (sink_ == nullptr) return;
    Slot& slot = slotOf(bands.currentBand);
    slot.made = sink_->prepare(band, bands, slot.bytes);
  }

  // Band `band`, drawn and finished.
  FinishedAhead finished(int band) {
    const Slot& slot = slotOf(band);
    FinishedAhead ahead;
    ahead.cut = true;
    if (slot.made) {
      ahead.preparedFor = sink_;
      ahead.prepared = &slot.bytes;
    }
    return ahead;
  }

 private:
  struct Slot {
    EncodedBand bytes;
    bool made = false;
  };
  // Room for a band's bytes and a pass's end for each row: a worker that
  // grew either would allocate in memory of its thread's own, which takes
  // it a heap made anew.
  static void makeRoom(EncodedBand& bytes) {
    bytes.bytes.reserve(2 * kBandBufferSize);
    bytes.passEnds.reserve(kBandRows);
  }
  Slot& slotOf(int band) { return slots_[static_cast<size_t>(band) % slots_.size()]; }

  const PrintJob& job_;
  BandSink* sink_ = nullptr;
  std::vector<Slot> slots_;
  std::vector<EncodedBand> spare_;  // room of bands sent, for the next
  size_t made_ = 0;                 // rooms made, spare or in hand
};

// The page's bands, each drawn and sent in turn; false after a stop.
bool sendBandsInTurn(PrintJob& job, const Page& page, const std::string& name) {
  BandState& bands = job.bands;
  const RunSettings& settings = job.settings;
  if (!job.arcTable) job.arcTable = std::make_unique_for_overwrite<ArcTable>();
  Raster raster{settings, bands, job.store, *job.band, *job.arcTable, job.keyboard};
  raster.path = job.drawingPath;
  for (int band = 0; band <= page.lastBand; ++band) {
    enterBand(bands, band, settings.bandHeight);
    ClearBand(*job.band);
    RenderBand(raster);
    if (job.areas.areaCount() > 0) {
      const int high = std::min<int>(bands.ColumnHigh, settings.maxDot - 1);
      // The sheets beside this one need the areas again.
      if (job.cutToSheet) {
        FillAreasInBandKeeping(job.areas, *job.band, bands.FirstRow, bands.LastRow, bands.ColumnLow,
                               high);
      } else {
        FillAreasInBand(job.areas, *job.band, bands.FirstRow, bands.LastRow, bands.ColumnLow, high);
      }
    }
    if (!sendBand(job, *job.band, page, name)) return false;
  }
  return true;
}

// The same bands, drawn ahead by worker threads, each walking the lists
// in place: this thread walks each list once before its band is drawn and
// sends the drawn bands in order.
bool sendBandsAhead(PrintJob& job, const Page& page, const std::string& name) {
  BandState& bands = job.bands;
  const RunSettings& settings = job.settings;
  PageLists lists(job.store, settings, page.lastBand, bands.pendingUnits);
  // Nothing reads the lists after the page: the next sheet files the units
  // anew, and the next page or file starts an empty store.
  lists.keepLinks();
  int band = 0;
  bool completed = true;
  FinishOnWorkers finish(job, BandWorkers::bandsInHand(job.renderThreads, job.store.unitCount));
  {
    // A page of this many units or more is worth workers from its first
    // band: a thread takes 0.1 ms or more to start, and its bands are
    // seldom drawn faster; a page of fewer (a frame, a few circles) starts
    // them once a band proves slow.
    constexpr int32_t kUnitsWorthWorkers = 64;
    const int64_t worth = job.store.unitCount >= kUnitsWorthWorkers ? 0 : job.workerWorth;
    BandWorkers workers(settings, job.store, job.keyboard, lists, &job.areas, job.renderThreads,
                        job.drawingPath, &finish, worth, BandWorkers::kWorkOfAWorker);
    int entered = 0;
    for (; band <= page.lastBand; ++band) {
      if (workers.ahead() > 2) finish.enterAll();
      // The band to send is always entered; the ones after it while their
      // far elements have room.
      for (; entered <= page.lastBand && entered < band + workers.ahead() &&
             (entered == band || lists.roomForAnother());
           ++entered) {
        BandState ahead = bands;
        enterBand(ahead, entered, settings.bandHeight);
        finish.enter(entered);
        workers.submit(ahead, lists.enter(entered));
      }
      enterBand(bands, band, settings.bandHeight);
      const BandBuffer& drawn = workers.wait(band, bands.pendingUnits);
      if (!sendBand(job, drawn, page, name, finish.finished(band))) {
        completed = false;
        break;
      }
      workers.release(band);
      finish.leave(band);
      lists.leave(band);
    }
  }
  // The workers are gone: what the lists kept is given back.
  lists.finish(std::min(band, page.lastBand));
  return completed;
}

void writeDroppedUnits(PrintJob& job) {
  writeNote(job.console, droppedUnitsLines(job.store, job.settings.useEms));
}

std::string cutLine() {
  return "The page was cut after band " + std::to_string(kBandCount) +
         ": the drawing reaches further.\n";
}

// The settings of the run again, for the next file.
void restoreSettings(PrintJob& job) {
  if (!job.settingsChanged) return;
  job.settings = job.userSettings;
  updateQuadrant(job.settings, job.plotter);
  job.settingsChanged = false;
}

// The given settings with these keyword lines after them, derived.
void settingsWith(PrintJob& job, const std::vector<std::string>& lines) {
  job.settings = job.givenSettings;
  job.settingsChanged = true;
  for (const std::string& line : lines) applyKeywordLine(job.settings, line);
  completeSettings(job.settings);
  updateQuadrant(job.settings, job.plotter);
}

// The most a pen of the settings reaches beside its line.
int largestPenReach(const RunSettings& settings) {
  int shape = 0;
  for (uint8_t s : settings.PenWidthTable) shape = std::max<int>(shape, s);
  return (shape + 1) / 2;
}

// The page's drawing over the sheets of the layout, each a page of its own
// (its own numbered output file, or after a page eject).  The drawing
// reaches rows 0..lastRow and columns 0..lastColumn of the page, which may
// draw columns columnLow..columnHigh.  The output file of the first sheet
// is open.  False when the run cannot go on.
bool printSheets(PrintJob& job, int32_t lastRow, int32_t lastColumn, int columnLow, int columnHigh,
                 const std::string& name, std::string& notes) {
  const SheetLayout& layout = job.sheet;
  BandState& bands = job.bands;
  const RunSettings& settings = job.settings;
  int along = 0, across = 0;
  const std::vector<SheetPlace> places = sheetsOfPage(layout, lastRow, lastColumn, along, across);
  int32_t movedRows = 0, movedColumns = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    const SheetPlace& place = places[i];
    if (i > 0) {
      closeOutputFile(job);
      if (!openOutputFile(job)) {
        job.somethingMissing = true;
        return false;
      }
    }
    // The sheet's part of the page moves to its printable corner.
    const int32_t rows = layout.margin - place.originRow;
    const int32_t columns = layout.margin - place.originColumn;
    moveUnits(job.store, rows - movedRows, columns - movedColumns, settings.bandHeight,
              settings.adjustX);
    if (job.areas.areaCount() > 0) job.areas.move(rows - movedRows, columns - movedColumns);
    movedRows = rows;
    movedColumns = columns;
    bands.ColumnLow = static_cast<int16_t>(std::clamp(columnLow + columns, 0, 32767));
    bands.ColumnHigh = static_cast<int16_t>(
        std::clamp(columnHigh + columns, 0, std::min<int>(settings.maxDot, 32767)));
    int32_t end = std::min<int32_t>(layout.margin + layout.printRows - 1, lastRow + rows);
    if (layout.markLength > 0) end = layout.margin + layout.printRows - 1 + layout.markLength;
    bands.maxUnitRow = static_cast<uint16_t>(std::clamp<int32_t>(end, 0, 32767));
    Page sheet{job.run.fileName,
               std::min((bands.maxUnitRow + kPenReach) / settings.bandHeight, kBandCount - 1),
               bands.maxUnitRow};
    sheet.anotherPageFollows = i + 1 < places.size();
    const std::string sheetName =
        places.size() > 1 ? name + " " + std::to_string(i + 1) + "/" + std::to_string(places.size())
                          : name;
    job.cutToSheet = true;
    const bool completed = printBands(job, sheet, sheetName, notes);
    job.cutToSheet = false;
    if (!completed) return false;
    if (places.size() > 1) notes += sheetLine(job.run.fileName, place, i, places.size());
  }
  return true;
}

// FIT: a first reading measures the drawing at the given magnification and
// without offsets; the settings that fit it to the sheet are derived from
// the given ones with their keyword lines, which the file's lines state;
// the plot is open again for the second reading.  False (with the line
// that says so) when the plot cannot be opened again.
bool fitPlot(PrintJob& job, CommandTable& commands, const std::string& path, std::string& notes) {
  settingsWith(job, {"OFFSETX=0", "OFFSETY=0"});
  readPlot(job, commands);
  job.reader.close();
  const RunSettings measured = job.settings;
  DotBox box;
  FitChoice fit;
  if (storedExtent(job.store, measured.adjustX, measured.adjustY, box)) {
    // A quarter turn takes plotter (x, y) to (windowY2 - y, x).  A window
    // the plot did not set is the print line's width at any magnification,
    // so its edge stays where it is in dots.
    const double k = measured.dotsPerUnit;
    const double toX = k * measured.adjustX, toY = k * measured.adjustY;
    const bool lineWide = job.plotter.windowY2 == measured.maxDot / k;
    const double y2 = job.plotter.windowY2 * toX;
    DotBox turned{-box.columnHigh / toY * toX, -box.columnLow / toY * toX, box.rowLow / toX * toY,
                  box.rowHigh / toX * toY};
    if (lineWide) {
      turned.fixedRows = y2;
    } else {
      turned.rowLow += y2;
      turned.rowHigh += y2;
    }
    fit = fitDrawing(measured, job.sheet, box, turned, largestPenReach(measured), false);
  }
  notes += fitLine(job.run.fileName, measured, fit);
  if (fit.fitted) {
    settingsWith(job, fit.lines);
  } else {
    restoreSettings(job);
  }
  if (!openPlot(job, path)) {
    job.console.write("\r" + path + " cannot be opened.\n");
    return false;
  }
  return true;
}

}  // namespace

int lastBandIndex(const RunSettings& settings, const PlotterState& plotter, uint16_t maxUnitRow) {
  const int32_t extent = roundedInt32((plotter.windowX2 - plotter.windowX1) * settings.dotsPerUnit);
  // Taken as a 16-bit number, as the page length always was.
  const int16_t t = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(extent)));
  // The page ends a pen's reach below the window or the drawing.
  const int L = maxUnitRow;
  const int height = settings.bandHeight;
  return t > L + kPenReach ? (L + kPenReach) / height : (t + kPenReach) / height;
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

void runFileOnce(PrintJob& job, const std::string& shownName) {
  const std::string path = inputPath(job.run);
  // A file that is plainly no plot (an image, a document, a compressed
  // file) is named for what it is.  The full language skips it; the
  // specified one prints its bytes as it always did and says so after.
  const std::string_view kind = notPlotKind(regularFileHead(path, kSignatureBytes));
  if (!kind.empty() && job.settings.full) {
    job.console.write("\r" + notPlotLine(shownName, kind, true));
    job.somethingMissing = true;
    return;
  }
  if (job.settings.full) {
    runFullFile(job);
    return;
  }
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
  LanguageUse use(*job.commands);
  std::string notes;
  if (job.settings.fit) {
    if (!fitPlot(job, use, path, notes)) {
      restoreSettings(job);
      closeOutputFile(job);
      job.somethingMissing = true;
      return;
    }
  }
  readPlot(job, use);
  job.reader.close();
  const PageGeometry geometry = pageGeometry(job);
  bool completed;
  if (job.sheet.active) {
    DotBox drawn;
    const int reach = largestPenReach(job.settings);
    int32_t lastRow = -1, lastColumn = -1;
    if (storedExtent(job.store, job.settings.adjustX, job.settings.adjustY, drawn)) {
      const int32_t pageEnd = std::min<int32_t>(
          (geometry.lastBand + 1) * job.settings.bandHeight - 1, job.bands.maxUnitRow + kPenReach);
      lastRow = std::min<int32_t>(pageEnd, static_cast<int32_t>(drawn.rowHigh) + reach);
      lastColumn =
          std::min<int32_t>(job.bands.ColumnHigh, static_cast<int32_t>(drawn.columnHigh) + reach);
    }
    completed = printSheets(job, lastRow, lastColumn, job.bands.ColumnLow, job.bands.ColumnHigh,
                            job.run.fileName, notes);
  } else {
    const Page page{job.run.fileName, geometry.lastBand, job.bands.maxUnitRow};
    completed = printBands(job, page, job.run.fileName, notes);
  }
  restoreSettings(job);
  if (!completed) {
    writeNote(job.console, notes);
    closeOutputFile(job);
    return;
  }
  finishFile(job, geometry, notes);
  job.console.write(kind.empty() ? fullLanguageHint(job.run.fileName, use.used())
                                 : notPlotLine(shownName, kind, false));
}

}  // namespace

void runFile(PrintJob& job) {
  const std::string named = inputPath(job.run);
  const std::string shownName = job.run.inputPath.empty() ? named : job.run.fileName;
  // The full language and FIT read the file more than once: a stream
  // named as a file (a FIFO, `<(gnuplot ...)`) gives its bytes only to the
  // first reading, so they read a copy of it.
  std::unique_ptr<StreamCopy> copy;
  if (job.run.inputPath.empty() && (job.settings.full || job.settings.fit) && isStream(named)) {
    copy = std::make_unique<StreamCopy>(job.environment, named);
    job.run.inputPath = copy->path();
  }
  runFileOnce(job, shownName);
  if (copy) job.run.inputPath.clear();
}

bool openPlot(PrintJob& job, const std::string& path) {
  job.reader.setBuffer(job.band->bytes.data(), kReaderBufferSize);
  return job.reader.open(path);
}

bool openOutputFile(PrintJob& job) {
  const std::string& base = job.settings.outputName;
  if (base.empty()) return true;
  if (base == "-") {
    job.outputFile = OutputFile::standardOutput();
    job.channel = job.outputFile.get();
    return true;
  }
  // A device or a FIFO named as the output (/dev/null, /dev/usb/lp0, a
  // pipe to a spooler) takes every file's stream in turn as it stands:
  // numbered names beside it would be new files in /dev.
  if (job.outputDevice || isStream(base)) {
    if (!job.outputDevice) job.outputDevice = std::make_unique<OutputFile>(base, true);
    job.outputFile = job.outputDevice->duplicate();
    job.channel = job.outputFile.get();
    return true;
  }
  std::string path;
  if (!claimFreeNumberedName(base, job.run.outputCounter, path)) {
    job.console.write(noFreeNameLine(base, "output file"));
    return false;
  }
  job.outputFile = std::make_unique<OutputFile>(path, true);
  job.channel = job.outputFile.get();
  return true;
}

void readPlot(PrintJob& job, CommandTable& commands) {
  const std::string& name = job.run.fileName;
  resetBandHeads(job.store);
  job.areas.reset();
  job.bands.maxUnitRow = 0;
  int blanks = std::max(1, 13 - static_cast<int>(name.size()));
  job.console.write("\r" + name + std::string(static_cast<size_t>(blanks), ' ') + " reading.");
  CommandLoop loop{job.reader, job.scanner, commands, job.store, job.console, job.keyboard};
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

  // The column limits: the window's y range, with room for the pen.
  BandState& bands = job.bands;
  int high = truncatedInt16(p.windowY2 * settings.dotsPerUnit + settings.offsetY) + kPenReach;
  if (high > settings.maxDot) high = settings.maxDot;
  bands.ColumnHigh = static_cast<int16_t>(std::min(high, 32767));
  int low = truncatedInt16(p.windowY1 * settings.dotsPerUnit + settings.offsetY) - kPenReach;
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

bool printBands(PrintJob& job, const Page& page, const std::string& name, std::string& notes) {
  TextOutput& console = job.console;
  job.bands.pendingUnits = job.store.unitCount;
  showStatus(console, name, job.store.unitCount, 0, 0, job.bands.pendingUnits, job.printer.get());
  for (BandSink* sink : job.sinks) writeNote(console, sink->beginPage(page));
  // A page of one band has no band to draw ahead: a worker would only add
  // its start to the run.
  const bool ahead =
      job.renderThreads > 1 && page.lastBand > 0 && BandWorkers::readsInPlace(job.store);
  const bool completed = ahead ? sendBandsAhead(job, page, name) : sendBandsInTurn(job, page, name);
  if (!completed) {
    // The band in hand is not sent; what was sent stays in the file.
    for (BandSink* sink : job.sinks) writeNote(console, sink->endPage(false));
    return false;
  }
  for (BandSink* sink : job.sinks) notes += sink->endPage(true);
  // The stream is on the disk before the line that says the file is done:
  // a full disk must not follow a report of success.
  if (job.outputFile) job.outputFile->flush();
  return true;
}

void finishFile(PrintJob& job, const PageGeometry& page, const std::string& notes) {
  TextOutput& console = job.console;
  console.write(unitUseLine(job.run.fileName, job.store.unitCount));
  console.write(elapsedText(job) + "\n");
  writeDroppedUnits(job);
  if (page.cut) console.write(cutLine());
  writeNote(console, notes);
  closeOutputFile(job);
}

std::string elapsedText(PrintJob& job) {
  const int64_t elapsed = job.clock.monotonicSeconds() - job.run.startMonotonic;
  const std::string clock = clockText(static_cast<int32_t>(elapsed));
  return std::string(static_cast<size_t>(std::max(0, 17 - static_cast<int>(clock.size()))), ' ') +
         clock;
}

namespace {

// The status line's name for page `page` (from 0) of `pages`.
std::string pageName(const std::string& fileName, size_t page, size_t pages) {
  if (pages <= 1) return fileName;
  return fileName + " " + std::to_string(page + 1) + "/" + std::to_string(pages);
}

// One page of the full language: its own numbered output file, the
// drawing placed on it, the bands.  False when it cannot go on (a stop, or
// no free output name).
bool sendFullPage(PrintJob& job, const PagePlacement& placement, const PageExtent& extent,
                  size_t page, size_t pages, std::string& notes) {
  RunState& run = job.run;
  BandState& bands = job.bands;
  RunSettings& settings = job.settings;
  const std::string name = pageName(run.fileName, page, pages);

  if (!openOutputFile(job)) {
    job.somethingMissing = true;
    return false;
  }

  // Every column of the print line may be drawn, and the page ends where
  // the drawing does.
  bands.ColumnLow = 0;
  bands.ColumnHigh = static_cast<int16_t>(std::min<int>(settings.maxDot, 32767));
  bands.maxUnitRow = static_cast<uint16_t>(std::max(placement.lastRow, 0));

  if (job.sheet.active) {
    int32_t lastColumn = -1;
    if (extent.drawn) {
      lastColumn = static_cast<int32_t>(
          std::min(std::floor(extent.columnHigh + placement.columnShift), 32767.0));
    }
    const bool completed =
        printSheets(job, placement.lastRow, lastColumn, 0, bands.ColumnHigh, name, notes);
    closeOutputFile(job);
    return completed;
  }

  int last = std::max(placement.lastRow, 0) / settings.bandHeight;
  const bool cut = last >= kBandCount;
  if (cut) last = kBandCount - 1;
  Page sheet{run.fileName, last, bands.maxUnitRow};
  sheet.anotherPageFollows = page + 1 < pages;
  const bool completed = printBands(job, sheet, name, notes);
  if (completed && cut) notes += cutLine();
  // The page is as wide as the drawing, but the print line is not.
  if (completed && placement.lastColumn >= settings.maxDot) {
    notes += name + ": the drawing is " + std::to_string(placement.lastColumn + 1) +
             " dots wide, the print line " + std::to_string(settings.maxDot) +
             ": the rest is cut.\n";
  }
  closeOutputFile(job);
  return completed;
}

}  // namespace

void runFullFile(PrintJob& job) {
  RunState& run = job.run;
  RunSettings& settings = job.settings;
  UnitStore& store = job.store;
  TextOutput& console = job.console;
  const std::string path = inputPath(run);

  // Pages are printed between readings of the file, so the reader cannot
  // borrow the band buffer: it has a buffer of its own.
  std::vector<uint8_t> readBuffer(kReaderBufferSize);
  job.reader.setBuffer(readBuffer.data(), readBuffer.size());
  if (!job.reader.open(path)) {
    console.write("\r" + path + " cannot be opened.\n");
    job.somethingMissing = true;
    return;
  }
  run.startSeconds = job.clock.secondsOfDay();
  run.startMonotonic = job.clock.monotonicSeconds();
  resetBandHeads(store);
  const int blanks = std::max(1, 13 - static_cast<int>(run.fileName.size()));
  console.write("\r" + run.fileName + std::string(static_cast<size_t>(blanks), ' ') + " reading.");

  // The first reading: the extent of each page.
  ExtentSink extents(settings);
  FullCommands commands(settings, job.scanner, extents);
  CommandLoop loop{job.reader, job.scanner, commands, store, console, job.keyboard};
  std::vector<PageExtent> pages;
  auto readExtents = [&] {
    pages.clear();
    for (bool fromStart = true;; fromStart = false) {
      const FullLoopEnd end = interpretFullPlot(loop, commands, fromStart);
      if (end == FullLoopEnd::kStopped) {
        job.reader.close();
        console.write("\r");
        return false;
      }
      pages.push_back(extents.extent);
      extents.extent = PageExtent{};
      if (end == FullLoopEnd::kFileEnd) break;
    }
    // What follows the last page end, when nothing is drawn there, is no
    // page.
    if (pages.size() > 1 && !pages.back().drawn) pages.pop_back();
    job.reader.close();
    return true;
  };
  std::string notes;
  if (settings.fit) {
    // The pages measured without offsets fix the fit; the extents are read
    // again at the fitted scale, so the pages lie exactly where the fit's
    // settings typed by hand put them.
    settingsWith(job, {"OFFSETX=0", "OFFSETY=0"});
    if (!readExtents()) {
      restoreSettings(job);
      return;
    }
    DotBox box;
    bool drawn = false;
    for (const PageExtent& e : pages) {
      if (!e.drawn) continue;
      box.rowHigh = std::max(box.rowHigh, e.rowHigh - e.rowLow);
      box.columnHigh = std::max(box.columnHigh, e.columnHigh - e.columnLow);
      drawn = true;
    }
    const DotBox turned{0, box.columnHigh, 0, box.rowHigh};
    FitChoice fit;
    if (drawn) fit = fitDrawing(settings, job.sheet, box, turned, 0, true);
    notes += fitLine(run.fileName, settings, fit);
    if (fit.fitted) {
      settingsWith(job, fit.lines);
    } else {
      restoreSettings(job);
    }
    if (!job.reader.open(path)) {
      console.write("\r" + path + " cannot be opened.\n");
      job.somethingMissing = true;
      restoreSettings(job);
      return;
    }
  }
  if (!readExtents()) {
    restoreSettings(job);
    return;
  }

  // The second reading files and prints one page at a time.
  if (!job.reader.open(path)) {
    console.write("\r" + path + " cannot be opened.\n");
    job.somethingMissing = true;
    return;
  }
  StoreSink units(settings, store, job.bands, job.areas);
  commands.setSink(units);
  int64_t totalUnits = 0;
  bool completed = true;
  for (size_t page = 0; page < pages.size() && completed; ++page) {
    resetBandHeads(store);
    job.areas.reset();
    job.bands.maxUnitRow = 0;
    const PagePlacement placement = placePage(settings, pages[page]);
    units.place(placement);
    const FullLoopEnd end = interpretFullPlot(loop, commands, page == 0);
    if (end == FullLoopEnd::kStopped) {
      completed = false;
      break;
    }
    console.write("\r");
    if (settings.dumpUnits) dumpUnits(store, job.errors);
    totalUnits += elementsInUse(job);
    completed = sendFullPage(job, placement, pages[page], page, pages.size(), notes);
    if (end == FullLoopEnd::kFileEnd) break;
  }
  job.reader.close();
  restoreSettings(job);
  if (!completed) {
    writeNote(console, notes);
    return;
  }
  console.write(
      unitUseLine(run.fileName, static_cast<int32_t>(std::min<int64_t>(totalUnits, INT32_MAX))));
  std::string line = elapsedText(job);
  if (pages.size() > 1) line += "  " + std::to_string(pages.size()) + " pages";
  console.write(line + "\n");
  writeDroppedUnits(job);
  writeNote(console, notes);
}

void runStandardInput(PrintJob& job) {
  if (job.standardInput) {
    job.console.write("-: standard input is read once per run; skipped.\n");
    return;
  }
  job.standardInput = std::make_unique<StreamCopy>(job.environment);
  job.run.pathPrefix.clear();
  job.run.fileName = "-";
  job.run.inputPath = job.standardInput->path();
  job.bands.maxUnitRow = 0;
  runFile(job);
  job.run.inputPath.clear();
}

void readRunSettings(PrintJob& job, const std::vector<std::string>& args, TextOutput* messages) {
  // A mistyped option is named, and the run goes on without it.
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-' && !isKeywordLine(std::string_view(arg).substr(1)))
      job.errors.write(unknownKeywordLine(arg));
  }
  gatherSettings(job.settings, args, job.programDir, messages ? *messages : job.console);
  job.givenSettings = job.settings;
  completeSettings(job.settings);
  job.userSettings = job.settings;
  if (job.settings.printerNo > 0) job.printerDef = printerInForce(job.settings.printerNo);
  updateQuadrant(job.settings, job.plotter);
  job.areas.setBandHeight(job.settings.bandHeight);
}

void chooseSinks(PrintJob& job) {
  job.sinks.clear();
  if (!job.settings.imageName.empty()) job.sinks.push_back(&job.image);
  if (job.settings.printerNo == 0) {
    job.sinks.push_back(job.screenSink.get());
  } else {
    job.sinks.push_back(&job.printerSink);
  }
}

int runPrintProgram(PrintJob& job, const std::vector<std::string>& args) {
  TextOutput& console = job.console;
  switch (helpRequest(args)) {
    case HelpRequest::kVersion:
      console.write(versionText("qorda"));
      return kExitOk;
    case HelpRequest::kHelp:
      console.write(std::string(kBannerText) + kVersionText + "\n");
      for (const std::string& line : helpLines()) console.writeSystemText(line + "\n");
      return kExitOk;
    case HelpRequest::kNone:
      break;
  }
  const std::string banner = std::string(kBannerText) + kVersionText + "\n";
  if (args.empty()) {
    console.write(banner);
    for (const std::string& line : usageLines()) console.writeSystemText(line + "\n");
    return kExitOk;
  }
  job.run.outputCounter = 0;
  // Until the settings say whether standard output carries the printer
  // stream (OUTPUT=-), the console's first lines are held back.
  HeldText held;
  try {
    readRunSettings(job, args, &held);
  } catch (const HostError&) {
    console.write(banner + held.text);
    throw;
  }
  if (job.settings.outputName == "-" && job.movableConsole) job.movableConsole->moveTo(2);
  console.write(banner + held.text);
  // The printer's commands would drive the terminal, not a printer.
  if (job.settings.outputName == "-" && job.movableConsole && standardOutputIsTerminal()) {
    job.errors.write(
        "qorda: OUTPUT=- writes the printer's bytes to standard output, here a terminal: "
        "redirect it to a file or a pipe\n");
    return kExitFailure;
  }
  job.keyboard.stopFlag = false;
  // A sheet that cannot be printed stops the program before any file.
  const std::string sheetError = sheetLayout(job.settings, job.sheet);
  if (!sheetError.empty()) {
    job.errors.write(sheetError);
    return kExitFailure;
  }

  // The band buffer and the store are reserved once for the whole run.
  openStore(job.store, &job.ems, job.settings.useEms, console);
  if (job.store.unitCapacity() == 0) {
    console.write("Not enough memory.\n");
    return kExitFailure;
  }

  RunSettings& s = job.settings;
  if (s.printerNo == 0) {
    console.write("CRT output\n");
    job.preview = std::make_unique<ScreenPreview>();
    job.screenSink = std::make_unique<ScreenSink>(*job.preview, job.settings);
    job.preview->start(console, job.environment);
  } else if (!s.outputName.empty()) {
    console.write(s.outputName + " output\n");
  } else {
    console.write(job.printerDef.name + "\n");
    job.printer = OpenPrinter(job.environment, job.console, job.errors);
    job.channel = job.printer.get();
  }

  chooseSinks(job);

  for (const std::string& spec : s.fileSpecs) {
    if (job.keyboard.stopFlag) break;
    if (spec == "-") {
      runStandardInput(job);
      continue;
    }
    InputList list = buildInputList(spec);
    if (list.names.empty()) {
      console.write(spec + " not found.\n");
      job.somethingMissing = true;
      continue;
    }
    // The files left out are a failure of the run, as a missing one is.
    if (list.droppedNames > 0) {
      job.somethingMissing = true;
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

  if (job.preview) job.preview->endOfProgram(job.keyboard, console);
  closeStore(job.store, console);
  if (job.printer) job.printer->close();
  return job.somethingMissing ? kExitFailure : kExitOk;
}

}  // namespace qorda

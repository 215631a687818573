#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "fuzz/input_checks.h"
#include "print/driver/print_job.h"
#include "print/driver/run_file.h"
#include "print/driver/sheets.h"
#include "print/interp/full/dot_sink.h"
#include "print/interp/full/full_commands.h"
#include "print/interp/full/full_loop.h"
#include "print/output/numbered_name.h"
#include "print/output/printer_table.h"

namespace qorda::fuzz {
namespace {

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

class CapturedOutput : public TextOutput {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Work of a page, roughly, in pen-dot stamps and in dots filled.
struct PageCost {
  PageExtent extent;
  double stamps = 0;  // along the lines, times the rows of their pens
  double fill = 0;    // the rows each area spans times its edges, and its box
};

// Counts the work the drawing asks for while measuring each page as the
// program's first reading does.
class CostSink : public DotSink {
 public:
  explicit CostSink(const RunSettings& settings) : extents_(settings), settings_(settings) {}
  void line(DotPoint from, DotPoint to, int pen) override {
    extents_.line(from, to, pen);
    const double length =
        std::max(std::fabs(to.row - from.row), std::fabs(to.column - from.column)) + 1;
    const double rows = settings_.PenWidthTable[static_cast<size_t>(pen) & 7] + 2;
    if (std::isfinite(length)) page_.stamps += length * rows;
  }
  void area(const std::vector<DotRing>& rings, FillRule rule, const FillStyle& style) override {
    extents_.area(rings, rule, style);
    double rowLow = HUGE_VAL, rowHigh = -HUGE_VAL, columnLow = HUGE_VAL, columnHigh = -HUGE_VAL;
    double edges = 0;
    for (const DotRing& ring : rings) {
      edges += static_cast<double>(ring.size());
      for (const DotPoint& p : ring) {
        rowLow = std::min(rowLow, p.row);
        rowHigh = std::max(rowHigh, p.row);
        columnLow = std::min(columnLow, p.column);
        columnHigh = std::max(columnHigh, p.column);
      }
    }
    if (rowHigh < rowLow) return;
    const double rows = std::min(rowHigh - rowLow, 1e9) + 1;
    const double columns = std::min(columnHigh - columnLow, 1e9) + 1;
    page_.fill += rows * edges + rows * columns / 8;
  }
  // The page measured so far, and a new one begun.
  PageCost endPage() {
    PageCost done = page_;
    done.extent = extents_.extent;
    page_ = PageCost{};
    extents_.extent = PageExtent{};
    return done;
  }

 private:
  ExtentSink extents_;
  const RunSettings& settings_;
  PageCost page_;
};

// A band cleared, walked, encoded and sent, drawn or not, in stamps.
constexpr double kBandCost = 15'000;
// Stamps an input may cost; more takes longer than the fuzzer's second per
// input under the sanitizers, and is read (measured) but not printed.
// Below the second figure it is printed a second time, on one thread.
constexpr double kPrintBudget = 6'000'000;
constexpr double kTwiceBudget = 1'500'000;

// The work of printing the file with these settings, from one reading of
// it through the full interpreter (which fuzzes the interpreter for every
// input, printed or not).  An upper bound, roughly: FIT's scale is taken
// as the largest either orientation could give, and each sheet across a
// tiled page draws the page's whole width.
double printingCost(const std::vector<std::string>& args, const std::string& plotPath) {
  NullOutput console;
  NoKeys keys;
  auto job = std::make_unique<PrintJob>(console, console, keys, Environment{});
  job->programDir = scratchDir("full");
  readRunSettings(*job, args);
  const RunSettings& s = job->settings;
  SheetLayout layout;
  if (!sheetLayout(s, layout).empty()) return 0;  // stops before reading

  std::vector<uint8_t> buffer(1 << 16);
  job->reader.setBuffer(buffer.data(), buffer.size());
  if (!job->reader.open(plotPath)) return 0;
  CostSink sink(s);
  FullCommands commands(s, job->scanner, sink);
  CommandLoop loop{job->reader, job->scanner, commands, job->store, console, job->keyboard};
  std::vector<PageCost> pages;
  for (bool fromStart = true;; fromStart = false) {
    const FullLoopEnd end = interpretFullPlot(loop, commands, fromStart);
    pages.push_back(sink.endPage());
    if (end != FullLoopEnd::kPageEnd) break;
  }
  job->reader.close();

  const double height = std::max<int16_t>(s.bandHeight, 1);
  const double printColumns = layout.active ? layout.printColumns : s.maxDot;
  const double printRows = layout.active ? layout.printRows : 0;
  double cost = 0;
  for (const PageCost& page : pages) {
    double rows = 1, columns = 1, scale = 1;
    if (page.extent.drawn) {
      rows = std::min(page.extent.rowHigh - page.extent.rowLow, 1e9) + 1;
      columns = std::min(page.extent.columnHigh - page.extent.columnLow, 1e9) + 1;
    }
    if (s.fit && page.extent.drawn) {
      // The fit's MAG is held to 1 to 1000.
      scale = std::max(printColumns / columns, printColumns / rows);
      if (printRows > 0) {
        scale = std::max(std::min(printColumns / columns, printRows / rows),
                         std::min(printColumns / rows, printRows / columns));
      }
      const double given = std::max(s.magnification, 1e-5);
      scale = std::clamp(scale, 0.01 / given, 10 / given);
      // Either way round.
      rows = columns = std::max(rows, columns) * scale;
    }
    // The offsets move the drawing further in; the band lists end the page.
    rows = std::min(rows + std::fabs(s.offsetX), double{kBandCount} * height);
    columns += std::fabs(s.offsetY);
    double sheets = 1, across = 1, bands = rows / height + 1;
    if (layout.active) {
      const double along = std::ceil(rows / std::max(layout.printRows - layout.overlap, 1)) + 1;
      if (layout.tiled) {
        across = std::ceil(columns / std::max(layout.printColumns - layout.overlap, 1)) + 1;
      }
      sheets = along * across;
      // A sheet ends a few rows below the drawing it holds.
      bands = sheets * (std::min<double>(layout.printRows, rows) / height + 1);
    }
    cost += bands * kBandCost + across * (page.stamps * scale + page.fill * scale * scale);
  }
  return cost;
}

struct FullRun {
  int status = -1;
  std::string console;
  std::vector<std::string> outputs;  // the numbered output files in order
  std::vector<std::string> images;   // the numbered page images
  std::vector<std::string> strays;   // anything else left in the folder
};

// One run of the program; every file it wrote is read and removed.
FullRun printOnce(const std::vector<std::string>& args, int threads) {
  CapturedOutput console;
  NoKeys keys;
  auto job = std::make_unique<PrintJob>(console, console, keys, Environment{});
  const std::string dir = scratchDir("full");
  job->programDir = dir;
  job->renderThreads = threads;
  FullRun run;
  run.status = runPrintProgram(*job, args);
  job.reset();
  run.console = console.text();
  for (int n = 0;; ++n) {
    const std::string name = numberedName(dir + "OUT.PRN", n);
    if (!std::filesystem::exists(name)) break;
    run.outputs.push_back(readScratchFile(name));
    ::unlink(name.c_str());
  }
  for (int n = 0;; ++n) {
    const std::string name = numberedName(dir + "PAGE.PNG", n);
    if (!std::filesystem::exists(name)) break;
    run.images.push_back(readScratchFile(name));
    ::unlink(name.c_str());
  }
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == "in.plt") continue;
    run.strays.push_back(name);
    std::filesystem::remove_all(it->path(), ec);
  }
  return run;
}

bool sameOutputs(const FullRun& a, const FullRun& b) {
  return a.status == b.status && a.outputs == b.outputs && a.images == b.images;
}

}  // namespace

std::vector<std::string> fullOptions(std::string_view header) {
  uint8_t b[kFullHeaderSize] = {};
  for (size_t i = 0; i < kFullHeaderSize && i < header.size(); ++i)
    b[i] = static_cast<uint8_t>(header[i]);
  auto s8 = [](uint8_t v) { return static_cast<int8_t>(v); };
  static const char* const kPapers[] = {"", "A4", "A5", "A4L"};
  static const char* const kMargins[] = {"", "0", "2", "5", "10", "25", "60", "100"};
  std::vector<std::string> args = {
      "-FULL=1",
      "-PRINTER=" + std::to_string(1 + (b[0] & 3)),
      "-LFEED=" + std::to_string((b[0] >> 2) & 1),
      // Fine steps at the small end; 0 and above 1000 take the fallback.
      "-MAG=" + number(b[1] * b[1] / 64.0),
      // -384 to 381 degrees: every quadrant, mirrored or not, and the fallback.
      "-ROTATE=" + std::to_string(s8(b[2]) * 3),
      "-OFFSETX=" + std::to_string(s8(b[4]) * 8),
      "-OFFSETY=" + std::to_string(s8(b[5]) * 8),
      "-FIT=" + std::to_string((b[3] >> 5) & 1),
      "-TILE=" + std::to_string((b[3] >> 6) & 1),
  };
  if (b[3] & 3) args.push_back(std::string("-PAPER=") + kPapers[b[3] & 3]);
  if ((b[3] >> 2) & 7) args.push_back(std::string("-MARGIN=") + kMargins[(b[3] >> 2) & 7]);
  return args;
}

std::string checkFullPlot(std::string_view data) {
  std::string_view header = data.substr(0, std::min(data.size(), kFullHeaderSize));
  std::string_view plot = data.substr(header.size());
  const std::string& dir = scratchDir("full");
  const std::string plotPath = dir + "in.plt";
  writeScratchFile(plotPath, plot);

  std::vector<std::string> args = fullOptions(header);
  args.push_back("-OUTPUT=" + dir + "OUT.PRN");
  const uint8_t b0 = header.empty() ? 0 : static_cast<uint8_t>(header[0]);
  if (b0 & 8) args.push_back("-IMAGE=" + dir + "PAGE.PNG");
  args.push_back(plotPath);

  const double cost = printingCost(args, plotPath);
  if (cost > kPrintBudget) return "";

  // Several threads draw the bands ahead, the way the program runs.
  const FullRun first = printOnce(args, 3);
  if (!first.strays.empty()) return "left behind: " + first.strays.front();
  if (first.status != 0) {
    // A sheet that cannot be printed stops the program with its line.
    if (first.console.empty() || first.console.back() != '\n' || !first.outputs.empty())
      return "exit status " + std::to_string(first.status) + " without its line";
    return "";
  }
  if (first.outputs.empty()) return "no output file";

  // Each stream opens with the printer's start string and closes with the
  // page eject (when asked for) and the end string.
  const PrinterDef def = printerDef(1 + (b0 & 3));
  const std::string tail = ((b0 & 4) ? def.ffeed : std::string()) + def.normal;
  for (const std::string& bytes : first.outputs) {
    if (bytes.size() < def.bit.size() + tail.size() ||
        bytes.compare(0, def.bit.size(), def.bit) != 0 ||
        bytes.compare(bytes.size() - tail.size(), tail.size(), tail) != 0) {
      return "a printer stream lacks its start or end strings";
    }
  }
  if ((b0 & 8) && first.images.size() != first.outputs.size())
    return "not one page image per output file";

  // The bands drawn ahead on other threads are the bands drawn in turn.
  if (cost > kTwiceBudget) return "";
  const FullRun alone = printOnce(args, 1);
  if (!sameOutputs(first, alone)) return "one thread printed differently from three";
  return "";
}

}  // namespace qorda::fuzz

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/real_numbers.h"
#include "fuzz/input_checks.h"
#include "print/driver/print_job.h"
#include "print/driver/run_file.h"
#include "print/output/numbered_name.h"
#include "print/output/printer_table.h"
#include "print/raster/arcs.h"
#include "print/raster/pen_shapes.h"
#include "print/raster/render.h"

namespace qorda::fuzz {
namespace {

std::string hex32(uint32_t v) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

struct PipelineRun {
  int status = -1;
  std::string bytes;  // the output file
};

// Printed with the machine's threads, or along the literal drawing and
// encoding on the band loop's thread alone.
PipelineRun printOnce(const std::vector<std::string>& args, const std::string& outputPath,
                      DrawingPath path = DrawingPath::kFast) {
  NullOutput console;
  NoKeys keys;
  auto job = std::make_unique<PrintJob>(console, console, keys, Environment{});
  job->programDir = scratchDir("pipeline");
  job->drawingPath = path;
  if (path == DrawingPath::kLiteral) {
    job->renderThreads = 1;
    job->printerSink.encoderPath = EncoderPath::kLiteral;
  }
  PipelineRun run;
  run.status = runPrintProgram(*job, args);
  job.reset();
  run.bytes = readScratchFile(outputPath);
  ::unlink(outputPath.c_str());
  return run;
}

// What a band costs, whatever is drawn in it, in the units below.
constexpr int64_t kBandCost = 15'000;

// Work of the rendering pass, roughly, in pen-dot stamps: with the fast
// drawing and with the literal stepping, which steps every line and arc
// whole in each band it reaches (only lines along the feed are cut to the
// band), so that a few long diagonals across a tall page cost it seconds.
struct RenderingCost {
  int64_t fast = 0;
  int64_t literal = 0;
};

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Pass one is run here on a job of its own, which fuzzes the interpreter
// and the store for every input.
RenderingCost renderingCost(const std::vector<std::string>& args, const std::string& plotPath,
                            int32_t& units) {
  units = 0;
  NullOutput console;
  NoKeys keys;
  auto job = std::make_unique<PrintJob>(console, console, keys, Environment{});
  job->programDir = scratchDir("pipeline");
  readRunSettings(*job, args);
  openStore(job->store, &job->ems, job->settings.useEms, console);
  RenderingCost cost;
  if (!openPlot(*job, plotPath)) return cost;
  readPlot(*job, *job->commands);
  job->reader.close();

  const RunSettings& s = job->settings;
  UnitStore& store = job->store;
  const int64_t height = s.bandHeight;
  const int lastBand = pageGeometry(*job).lastBand;
  // Bands that one pen stamp reaches, at most.
  const int64_t stampBands = 2 * kPenReach / height + 2;
  for (int band = 0; band < kBandCount; ++band) {
    int32_t n = store.bandHeads[static_cast<size_t>(band)];
    while (n >= 1 && n <= store.unitCount) {
      const PlotUnit u = readUnit(store, n);
      size_t shape = s.PenWidthTable[(u.attr >> 3) & 7];
      int64_t dots =
          static_cast<int64_t>(penShapeEnd(kPenShapes, shape) - kPenShapes.start[shape]) + 1;
      int64_t rows = static_cast<int64_t>(shape) + 2;
      if (u.attr & kArcFlag) {
        // An arc is stepped over its whole sweep, which may wind many times.
        int64_t radius = std::abs(int64_t{u.row2}) + 1;
        const PlotUnit& angles = readUnit(store, u.next);  // the angle unit
        double turns = std::fabs(storedAngle(angles.row2, angles.col2) -
                                 storedAngle(angles.row1, angles.col1)) /
                       kTwoPi;
        const int64_t bands = 4 * radius / height + 2;
        double steps = std::min(turns, 1e9) * 8 * static_cast<double>(radius) + 8;
        const int64_t literal = static_cast<int64_t>(static_cast<double>(dots) * steps) * bands;
        cost.literal += literal;
        if (s.adjustUsed) {
          // Each band walks the chords of the first chord, one turn and the
          // part turn left at most (a circle whose turn is held for the
          // bands after walks a few pieces of it), and draws those that
          // reach it once for each pattern phase a whole turn can start at,
          // some 32 turns for each step of the pattern period at most.
          const double period = ((u.attr >> 6) & 0x7F) + 1;
          const double R = static_cast<double>(radius);
          const double walked = (std::min(turns, 2.0) + 1) * 8 * R;
          const double reach = static_cast<double>(height + 2 * kBandMargin);
          const double inBand = std::min(8 * R, 8 * std::sqrt(2 * R * reach) + 4 * reach);
          const double drawn = (std::min(turns, 32 * period + 2) + 2) * inBand;
          cost.fast += static_cast<int64_t>(walked + static_cast<double>(dots) * drawn) * bands;
        } else {
          // At most one turn for a solid pattern, and some 40 turns for any
          // stored sweep; each band searches each quarter of each turn.
          const double drawn = std::min(turns, 40.0) * 8 * static_cast<double>(radius) + 8;
          cost.fast += static_cast<int64_t>(static_cast<double>(rows) * drawn) * stampBands +
                       bands * static_cast<int64_t>(std::min(turns, 40.0) + 1) * 400;
          // Only a circle beyond 16 bits has centres that the stamping
          // wraps; in the bands they may stamp, the whole sweep is stepped.
          const int32_t R = std::max<int32_t>(u.row2, 1);
          if (u.row1 - R < INT16_MIN || u.row1 + R > INT16_MAX || u.col1 - R < INT16_MIN ||
              u.col1 + R > INT16_MAX) {
            const int64_t first = std::max<int64_t>(0, floorDiv(u.row1 - R - kBandMargin, height));
            const int64_t last =
                std::min<int64_t>(lastBand, floorDiv(u.row1 + R + kBandMargin, height));
            BandState window = job->bands;
            for (int64_t b = first; b <= last; ++b) {
              enterBand(window, static_cast<int>(b), s.bandHeight);
              if (arcStampedWhole(window, s, u.row1, u.col1, R))
                cost.fast += static_cast<int64_t>(static_cast<double>(dots) * steps);
            }
          }
        }
        n = angles.next;
      } else {
        int64_t dr = std::abs(int64_t{u.row2} - u.row1);
        int64_t dc = std::abs(int64_t{u.col2} - u.col1);
        // A line along the feed is cut to each band's reach first.
        int64_t steps = dc == 0 ? std::min(dr, height + 18) + 1 : std::max(dr, dc) + 1;
        cost.literal += dots * steps * (dr / height + 2);
        cost.fast += rows * (std::max(dr, dc) + 1) * stampBands + 50 * (dr / height + 2);
        n = u.next;
      }
    }
  }
  // Every band is cleared, walked and encoded, drawn or not.
  int bands = std::max(lastBand + 1, 0);
  cost.fast += int64_t{bands} * kBandCost;
  cost.literal += int64_t{bands} * kBandCost;
  units = store.unitCount;
  return cost;
}

// Above this the input is read but not printed: its rendering would take
// longer than the fuzzer's second per input under the sanitizers.  Below
// the second figure it is printed again, from the other store and along
// the literal drawing.
constexpr int64_t kRenderingBudget = 4'000'000;
constexpr int64_t kTwiceBudget = 600'000;

}  // namespace

std::vector<std::string> pipelineOptions(std::string_view header) {
  uint8_t b[kPipelineHeaderSize] = {};
  for (size_t i = 0; i < kPipelineHeaderSize && i < header.size(); ++i)
    b[i] = static_cast<uint8_t>(header[i]);
  auto s8 = [](uint8_t v) { return static_cast<int8_t>(v); };
  uint32_t pattern = b[7] * 0x01010101u ^ (static_cast<uint32_t>(b[6] >> 3) << 27);
  return {
      "-PRINTER=" + std::to_string(1 + (b[0] & 3)),
      "-EMS=" + std::to_string((b[0] >> 2) & 1),
      "-LFEED=" + std::to_string((b[0] >> 3) & 1),
      // Fine steps at the small end, where a drawing shrinks to a few dots;
      // 0 and above 1000 take the fallback.
      "-MAG=" + number(b[1] * b[1] / 64.0),
      // -384 to 381 degrees: every quadrant, mirrored or not, and the fallback.
      "-ROTATE=" + std::to_string(s8(b[2]) * 3),
      "-OFFSETX=" + std::to_string(s8(b[3]) * 8),
      "-OFFSETY=" + std::to_string(s8(b[4]) * 8),
      "-PEN" + std::to_string(1 + ((b[5] >> 4) & 7)) + "=" + std::to_string(1 + (b[5] & 15)),
      "-LINE" + std::to_string(1 + (b[6] & 7)) + "=$" + hex32(pattern),
  };
}

std::string checkPipeline(std::string_view data) {
  std::string_view header = data.substr(0, std::min(data.size(), kPipelineHeaderSize));
  std::string_view plot = data.substr(header.size());
  const std::string& dir = scratchDir("pipeline");
  const std::string plotPath = dir + "in.plt";
  writeScratchFile(plotPath, plot);

  std::vector<std::string> args = pipelineOptions(header);
  const std::string outputBase = dir + "OUT.PRN";
  args.push_back("-OUTPUT=" + outputBase);
  args.push_back(plotPath);
  const std::string outputPath = numberedName(outputBase, 0);

  int32_t units = 0;
  const RenderingCost cost = renderingCost(args, plotPath, units);
  if (cost.fast > kRenderingBudget) return "";

  PipelineRun first = printOnce(args, outputPath);
  if (first.status != 0) return "exit status " + std::to_string(first.status);

  // The stream opens with the printer's start string and closes with the
  // page eject (when asked for) and the end string.
  int printerNo = 1 + (header.empty() ? 0 : static_cast<uint8_t>(header[0]) & 3);
  bool lineFeed = !header.empty() && (static_cast<uint8_t>(header[0]) & 8);
  PrinterDef def = printerDef(printerNo);
  std::string tail = (lineFeed ? def.ffeed : std::string()) + def.normal;
  if (first.bytes.size() < def.bit.size() + tail.size() ||
      first.bytes.compare(0, def.bit.size(), def.bit) != 0 ||
      first.bytes.compare(first.bytes.size() - tail.size(), tail.size(), tail) != 0) {
    return "the printer stream lacks its start or end strings";
  }

  // Nothing of one run reaches the next, and the two stores hold the same
  // drawing: the same input prints the same from the other store too, as
  // long as main memory has room for every unit.
  // The literal drawing on one thread, which the fast one on many must
  // match byte for byte.
  if (cost.literal <= kTwiceBudget) {
    PipelineRun literal = printOnce(args, outputPath, DrawingPath::kLiteral);
    if (literal.status != first.status || literal.bytes != first.bytes) {
      return "the literal drawing printed differently";
    }
  }
  if (cost.fast > kTwiceBudget) return "";
  std::vector<std::string> otherStore = args;
  if (units < kMainMemoryUnits) otherStore[1] = otherStore[1] == "-EMS=1" ? "-EMS=0" : "-EMS=1";
  PipelineRun second = printOnce(otherStore, outputPath);
  if (second.status != first.status || second.bytes != first.bytes) {
    return "a second run of the same input, with " + otherStore[1] + ", printed differently";
  }
  return "";
}

}  // namespace qorda::fuzz

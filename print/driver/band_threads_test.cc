// The print program draws bands ahead on worker threads: every thread count
// must print exactly what one thread prints, and the stop key must still
// keep the band in hand and everything after it from the printer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "print/driver/print_job.h"
#include "print/driver/run_file.h"
#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

// Long lines, dashed lines, wide pens, circles, arcs and labels over a tall
// page.
std::string drawing() {
  std::mt19937 rng(42);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::string plot = "IN;IW0,0,16000,8000;SP1;PU0,0;PD16000,0,16000,8000,0,8000,0,0;";
  char text[96];
  for (int i = 0; i < 400; ++i) {
    std::snprintf(text, sizeof text, "SP%d;LT%s;", uniform(1, 8), uniform(0, 2) ? "" : "2,3");
    plot += text;
    if (uniform(0, 3) != 0) {
      std::snprintf(text, sizeof text, "PU%d,%d;PD%d,%d;", uniform(0, 16000), uniform(0, 8000),
                    uniform(0, 16000), uniform(0, 8000));
    } else {
      std::snprintf(text, sizeof text, "PU%d,%d;CI%d;AA%d,%d,%d;", uniform(0, 16000),
                    uniform(0, 8000), uniform(10, 3000), uniform(0, 16000), uniform(0, 8000),
                    uniform(-720, 720));
    }
    plot += text;
  }
  // Labels of every size and direction, their strokes filed in batches.
  for (int i = 0; i < 60; ++i) {
    std::snprintf(text, sizeof text, "SP%d;SI%d.%02d,%d.%02d;DI%d,%d;PU%d,%d;LBQORDA %d\x03",
                  uniform(1, 8), uniform(0, 2), uniform(0, 99), uniform(0, 2), uniform(0, 99),
                  uniform(-5, 5), uniform(-5, 5), uniform(0, 16000), uniform(0, 8000),
                  uniform(0, 99999));
    plot += text;
  }
  return plot + "PU;";
}

// The sheet's frame and a few circles and lines: a page of fewer units
// than are worth workers from its first band.
std::string fewUnits() {
  std::string plot = "IN;IW0,0,16000,8000;SP1;PU0,0;PD16000,0,16000,8000,0,8000,0,0;";
  for (int i = 0; i < 8; ++i) {
    plot += "SP" + std::to_string(i % 8 + 1) + ";PU" + std::to_string(1500 + 1700 * i) + "," +
            std::to_string(900 * i) + ";CI" + std::to_string(400 + 300 * i) + ";PD" +
            std::to_string(15000 - 1800 * i) + ",7900;";
  }
  return plot + "PU;";
}

struct Printed {
  int status = -1;
  std::string stream;
  std::string image;
  std::string console;  // the elapsed time masked
};

// Every numbered file o000.prn, o001.prn, ... (or i000.png, ...) one after
// another, each removed.
std::string takeNumbered(const testing::TempDir& dir, const std::string& stem,
                         const std::string& extension) {
  std::string all;
  for (int n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d%s", stem.c_str(), n, extension.c_str());
    if (!dir.exists(name)) return all;
    all += dir.read(name) + "|";
    std::remove(dir.file(name).c_str());
  }
}

// Prints the drawing in `dir` with the settings `more`, leaving nothing
// behind but the drawing.
// With `worth` (nanoseconds) as the time a band must take before workers
// start for a page of few units.
Printed print(const testing::TempDir& dir, int threads, testing::ScriptedKeys keys = {},
              const std::vector<std::string>& more = {}, const std::string& plot = drawing(),
              int64_t worth = 0) {
  dir.write("a.plt", plot);
  testing::RecordingOutput console;
  auto job = std::make_unique<PrintJob>(console, console, keys, Environment{});
  job->programDir = dir.path + "/";
  job->renderThreads = threads;
  job->workerWorth = worth;  // 0: workers from the first band, however light
  Printed p;
  std::vector<std::string> args = {"-PRINTER=4", "-LINE2=$F0F0F0F0", "-OUTPUT=" + dir.file("o.prn"),
                                   "-IMAGE=" + dir.file("i.png")};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(dir.file("a.plt"));
  p.status = runPrintProgram(*job, args);
  job.reset();
  p.stream = takeNumbered(dir, "o", ".prn");
  p.image = takeNumbered(dir, "i", ".png");
  p.console =
      std::regex_replace(console.text, std::regex("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"), "hh:mm:ss");
  return p;
}

// The printer's commands of each band are made by the worker that drew
// it, and on sheets the band is cut there too; the band loop only sends.
TEST(BandThreads, EveryThreadCountPrintsTheSameBytes) {
  struct Case {
    const char* what;
    std::vector<std::string> more;
    std::string plot = drawing();
    int64_t worth = 0;
  };
  const Case cases[] = {
      {"one page", {}},
      {"tiled over sheets, each cut with its marks", {"-PAPER=A5", "-TILE=1"}},
      {"the 9-pin printer, no page image", {"-PRINTER=1", "-IMAGE="}},
      {"printer 2: widths in digits, the top row in bit 0", {"-PRINTER=2", "-IMAGE="}},
      // The circles' sides beyond the print line are left out.
      {"a print line narrower than the sheet", {"-MAXDOT=700"}},
      // Two bands in hand until two in a row prove slow, then workers.
      {"few units, workers once bands prove slow", {}, fewUnits(), 1},
      {"few units, tiled, drawn by the band loop alone",
       {"-PAPER=A5", "-TILE=1"},
       fewUnits(),
       INT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const Printed one = print(dir, 1, {}, c.more, c.plot, c.worth);
    ASSERT_EQ(0, one.status) << one.console;
    EXPECT_GT(one.stream.size(), 20000u);
    for (int threads : {2, 3, 7, 16}) {
      SCOPED_TRACE(threads);
      const Printed many = print(dir, threads, {}, c.more, c.plot, c.worth);
      EXPECT_EQ(one.status, many.status);
      EXPECT_TRUE(one.stream == many.stream) << "the printer streams differ";
      EXPECT_TRUE(one.image == many.image) << "the page images differ";
      // Status lines with their pending units included.
      EXPECT_TRUE(one.console == many.console) << many.console;
    }
  }
}

// ESC during the band loop: what went out is the start of the full stream,
// and neither the band in hand nor the end string followed, though the
// workers had already encoded the bands after it.
TEST(BandThreads, StopKeySendsNothingAfterTheBandsBeforeIt) {
  testing::TempDir dir;
  const Printed full = print(dir, 1);
  ASSERT_FALSE(full.image.empty());
  for (int threads : {1, 4, 16}) {
    SCOPED_TRACE(threads);
    testing::ScriptedKeys keys;
    keys.push(0x1B, 12);
    const Printed stopped = print(dir, threads, keys);
    EXPECT_EQ(0, stopped.status);
    EXPECT_LT(stopped.stream.size(), full.stream.size() / 2);
    EXPECT_GT(stopped.stream.size(), 10u);
    // The stream's file mark "|" dropped.
    EXPECT_EQ(0, full.stream.compare(0, stopped.stream.size() - 1, stopped.stream, 0,
                                     stopped.stream.size() - 1));
    EXPECT_EQ(std::string::npos, stopped.console.find(" units used")) << stopped.console;
  }
}

}  // namespace
}  // namespace qorda

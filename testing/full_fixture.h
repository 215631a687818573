// Test fixture of the full language's tests: fresh records, a plot file
// written from a string, the full command loop run over it, and the
// drawing as the sink received it, in unplaced dots.
#ifndef QORDA_TESTING_FULL_FIXTURE_H_
#define QORDA_TESTING_FULL_FIXTURE_H_

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "print/interp/full/dot_sink.h"
#include "print/interp/full/full_commands.h"
#include "print/interp/full/full_loop.h"
#include "print/run/run_settings.h"
#include "print/store/unit_store.h"
#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda::testing {

// A line as the sink got it, rounded to hundredths of a dot.
struct DotLine {
  double row1, col1, row2, col2;
  int pen = 0;
  bool operator==(const DotLine& o) const {
    auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
    return near(row1, o.row1) && near(col1, o.col1) && near(row2, o.row2) && near(col2, o.col2) &&
           pen == o.pen;
  }
};

inline std::ostream& operator<<(std::ostream& out, const DotLine& l) {
  return out << "(" << l.row1 << "," << l.col1 << ")-(" << l.row2 << "," << l.col2 << ")p" << l.pen;
}

class RecordingSink : public DotSink {
 public:
  void line(DotPoint from, DotPoint to, int pen) override {
    lines.push_back({from.row, from.column, to.row, to.column, pen});
  }
  void area(const std::vector<DotRing>& r, FillRule, const FillStyle&) override {
    areas.push_back(r);
  }
  std::vector<DotLine> lines;
  std::vector<std::vector<DotRing>> areas;
};

class FullFixture {
 public:
  // One dot per plotter unit, 40 units per millimetre, no offsets or
  // factors; the default sheet is then 11040 by 7721 dots.
  FullFixture() {
    settings.dotsPerUnit = 1.0;
    settings.maxDot = 20000;
    settings.bandHeight = 96;
    settings.full = true;
    setUpMainStore(store, 100);
  }

  // The whole file; returns how each call of the loop ended.
  std::vector<FullLoopEnd> run(const std::string& hpgl) {
    dir.write("plot", hpgl);
    buffer.assign(9120, 0);
    reader.setBuffer(buffer.data(), buffer.size());
    std::vector<FullLoopEnd> ends;
    if (!reader.open(dir.file("plot"))) return ends;
    CommandLoop loop{reader, scanner, commands, store, console, keyboard};
    for (bool first = true;; first = false) {
      ends.push_back(interpretFullPlot(loop, commands, first));
      if (ends.back() != FullLoopEnd::kPageEnd) break;
    }
    reader.close();
    return ends;
  }

  std::vector<DotLine> lines(const std::string& hpgl) {
    run(hpgl);
    return sink.lines;
  }

  RunSettings settings;
  RecordingOutput console;
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  UnitStore store;
  PlotFileReader reader;
  ParamScanner scanner{reader};
  RecordingSink sink;
  FullCommands commands{settings, scanner, sink};
  TempDir dir;
  std::vector<uint8_t> buffer;
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_FULL_FIXTURE_H_

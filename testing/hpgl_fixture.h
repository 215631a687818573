// Test fixture of the interpreter's tests: fresh records, a plot file
// written from a string, the command loop run over it with the real
// command table, and the stored units read back.
#ifndef QORDA_TESTING_HPGL_FIXTURE_H_
#define QORDA_TESTING_HPGL_FIXTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "print/interp/command_loop.h"
#include "print/interp/commands.h"
#include "print/interp/plot_file_reader.h"
#include "print/interp/plotter_state.h"
#include "print/interp/scanner.h"
#include "print/run/band_state.h"
#include "print/run/run_settings.h"
#include "print/store/unit_store.h"
#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda::testing {

// A unit as its band list yields it.
struct ListedUnit {
  int band;
  int32_t number;
  PlotUnit unit;
};

// The two ends of a line unit.
struct LineDots {
  int row1, col1, row2, col2;
  bool operator==(const LineDots&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LineDots& l) {
  return out << "(" << l.row1 << "," << l.col1 << ")-(" << l.row2 << "," << l.col2 << ")";
}

class HpglFixture {
 public:
  // One dot per plotter unit, no offsets or factors, bands of 96 rows, a
  // 2000-dot print line (so the default window is 4000 by 2000 units).
  explicit HpglFixture(int32_t capacity = kMainMemoryUnits) {
    settings.dotsPerUnit = 1.0;
    settings.maxDot = 2000;
    settings.bandHeight = 96;
    setUpMainStore(store, capacity);
  }

  // Pass one over a file holding `hpgl`, as the driver runs it.
  void run(const std::string& hpgl) {
    dir.write("plot", hpgl);
    buffer.assign(9120, 0);
    reader.setBuffer(buffer.data(), buffer.size());
    if (!reader.open(dir.file("plot"))) return;
    resetBandHeads(store);
    runState.maxUnitRow = 0;
    CommandLoop loop{reader, scanner, commands, store, console, keyboard};
    interpretPlotFile(loop);
    reader.close();
  }

  // Every unit, band 0 to 220, each list from its head.
  std::vector<ListedUnit> listed() {
    std::vector<ListedUnit> out;
    for (int b = 0; b < kBandCount; ++b) {
      for (int32_t n = store.bandHeads[static_cast<size_t>(b)]; n != -1;) {
        const PlotUnit& u = readUnit(store, n);
        out.push_back({b, n, u});
        n = u.next;
      }
    }
    return out;
  }

  // Unit n (from 1) as stored.
  PlotUnit unit(int32_t n) { return readUnit(store, n); }

  // The line units in the order they were emitted.
  std::vector<LineDots> lines() {
    std::vector<LineDots> out;
    for (int32_t n = 1; n <= store.unitCount; ++n) {
      PlotUnit u = unit(n);
      if (n < store.unitCount && (unit(n + 1).attr & kArcFlag)) {
        ++n;  // an angle unit and its header
        continue;
      }
      out.push_back({u.row1, u.col1, u.row2, u.col2});
    }
    return out;
  }

  RunSettings settings;
  BandState runState;
  PlotterState state;
  RecordingOutput console;
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  UnitStore store;
  PlotFileReader reader;
  ParamScanner scanner{reader};
  HpglCommands commands{settings, state, scanner, store, runState};
  TempDir dir;
  std::vector<uint8_t> buffer;
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_HPGL_FIXTURE_H_

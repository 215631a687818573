// A fresh set of the records the rasteriser draws with, for the raster
// tests: a 5120-dot print line open from column 0 to 5120, band 0 of 96
// rows, solid patterns and the default pens.
#ifndef QORDA_TESTING_RASTER_FIXTURE_H_
#define QORDA_TESTING_RASTER_FIXTURE_H_

#include <memory>
#include <set>
#include <utility>

#include "print/raster/raster.h"
#include "testing/fakes.h"

namespace qorda::testing {

using Dot = std::pair<int, int>;  // (row, column) on the page
using Dots = std::set<Dot>;

struct RasterFixture {
  RasterFixture() {
    settings.maxDot = 5120;
    run.ColumnLow = 0;
    run.ColumnHigh = 5120;
    setBand(0);
  }

  void setBand(int k) { enterBand(run, k, bandHeight); }

  // Every set dot of the band buffer, at its page row.
  Dots dots() const {
    Dots out;
    for (size_t g = 0; g < kBandGroups; ++g)
      for (size_t row = 0; row < kBandRows; ++row)
        for (int bit = 0; bit < 8; ++bit)
          if (band->at(g, row) & (0x80 >> bit))
            out.insert({run.FirstRow + static_cast<int>(row), static_cast<int>(g) * 8 + bit});
    return out;
  }

  // Draws bands first..last with `draw` after clearing each, and gathers
  // their dots: the page as far as those bands go.
  template <typename Draw>
  Dots page(int first, int last, Draw draw) {
    Dots out;
    for (int k = first; k <= last; ++k) {
      ClearBand(*band);
      setBand(k);
      draw();
      Dots d = dots();
      out.insert(d.begin(), d.end());
    }
    return out;
  }

  int bandHeight = 96;
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  RunSettings settings;
  BandState run;
  UnitStore store;
  std::unique_ptr<BandBuffer> band = std::make_unique<BandBuffer>();
  std::unique_ptr<ArcTable> arcs = std::make_unique<ArcTable>();
  Raster raster{settings, run, store, *band, *arcs, keyboard};
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_RASTER_FIXTURE_H_

/*
 * Passes records as byte arrays by value, through the header's in-place encoder and decoder.
 */
#include "print/store/plot_unit.h"

namespace qorda {

PlotUnitBytes encodePlotUnit(const PlotUnit& u) {
  PlotUnitBytes b{};
  encodePlotUnitAt(b.data(), u);
  return b;
}

PlotUnit decodePlotUnit(const PlotUnitBytes& b) { return decodePlotUnitAt(b.data()); }

}  // namespace qorda

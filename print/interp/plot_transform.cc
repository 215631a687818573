#include "print/interp/plot_transform.h"

#include <cstdlib>

namespace qorda {

void updateQuadrant(const RunSettings& settings, PlotterState& state) {
  int16_t sum = static_cast<int16_t>(std::abs(settings.rotate) + std::abs(state.rotationAngle));
  int16_t q = static_cast<int16_t>((sum / 90) % 4 + 1);
  if ((settings.rotate < 0) != (state.rotationAngle < 0)) q = static_cast<int16_t>(-q);
  state.rotationQuadrant = q;
}

}  // namespace qorda

#include "print/interp/full/line_pattern.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qorda {

LinePattern defaultLinePattern(int type) {
  switch (type) {
    case 1:
      return patternOfGaps({0, 100});
    case 2:
      return patternOfGaps({50, 50});
    case 3:
      return patternOfGaps({70, 30});
    case 4:
      return patternOfGaps({80, 10, 0, 10});
    case 5:
      return patternOfGaps({70, 10, 10, 10});
    case 6:
      return patternOfGaps({50, 10, 10, 10, 10, 10});
    case 7:
      return patternOfGaps({70, 10, 0, 10, 0, 10});
    case 8:
      return patternOfGaps({50, 10, 0, 10, 10, 10, 0, 10});
    default:
      return {};
  }
}

LinePattern patternOfGaps(const std::vector<double>& gaps) {
  double sum = 0;
  for (double g : gaps) sum += std::fabs(g);
  if (!(sum > 0)) return {};
  LinePattern out;
  bool drawn = true;
  for (double g : gaps) {
    out.push_back({drawn, std::fabs(g) / sum});
    drawn = !drawn;
  }
  return out;
}

LinePattern patternOfBits(uint32_t bits) {
  LinePattern out;
  for (int i = 0; i < 32; ++i) {
    const bool drawn = (bits >> i) & 1;
    if (!out.empty() && out.back().drawn == drawn) {
      out.back().share += 1.0 / 32;
    } else {
      out.push_back({drawn, 1.0 / 32});
    }
  }
  return out;
}

void Dasher::setPattern(LinePattern pattern, double length, bool adaptive) {
  pattern_ = std::move(pattern);
  length_ = length > 0 ? length : 1;
  adaptive_ = adaptive;
  restart();
}

void Dasher::restart() {
  index_ = 0;
  done_ = 0;
  open_ = false;
}

void Dasher::dash(const std::vector<PlotPoint>& path, std::vector<std::vector<PlotPoint>>& pieces) {
  if (pattern_.empty()) {
    if (!path.empty()) pieces.push_back(path);
    return;
  }
  if (path.size() == 1) {
    // A path of one point draws a dot where the pattern draws.
    if (pattern_[index_].drawn) pieces.push_back(path);
    return;
  }
  for (size_t i = 1; i < path.size(); ++i) {
    if (adaptive_) {
      // Each segment holds a whole number of patterns, at least one.
      const double length = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
      const double count = std::max(1.0, std::round(length / length_));
      const double scale = length > 0 ? length / (count * length_) : 1;
      // The segment starts and ends in the middle of the pattern's first
      // stretch, so both ends look alike.
      restart();
      if (pattern_[0].drawn) done_ = pattern_[0].share * length_ * scale / 2;
      dashSegment(path[i - 1], path[i], scale, pieces);
      open_ = false;
    } else {
      dashSegment(path[i - 1], path[i], 1, pieces);
    }
  }
  // A fixed pattern goes on into the next path, but a drawn piece does not
  // join across the break.
  open_ = false;
}

void Dasher::dashSegment(PlotPoint from, PlotPoint to, double scale,
                         std::vector<std::vector<PlotPoint>>& pieces) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  auto at = [&](double t) {
    if (length == 0) return from;
    return PlotPoint{from.x + dx * t / length, from.y + dy * t / length};
  };
  auto drawRestSolid = [&](double from_t) {
    if (!open_) {
      pieces.push_back({at(from_t)});
      open_ = true;
    }
    pieces.back().push_back(to);
  };
  if (length_ * scale < finest_) {
    drawRestSolid(0);
    return;
  }
  double t = 0;
  // Each pass takes the rest of a stretch, or the rest of the segment.  A
  // segment of more stretches than a page can hold has the rest drawn
  // solid, rather than cut into millions of pieces or left out.
  constexpr int kMaxPasses = 1000000;
  for (int pass = 0;; ++pass) {
    if (pass == kMaxPasses) {
      drawRestSolid(t);
      return;
    }
    const Dash& d = pattern_[index_];
    const double stretch = d.share * length_ * scale;
    if (stretch <= 0) {
      if (d.drawn) pieces.push_back({at(t)});
      index_ = (index_ + 1) % pattern_.size();
      done_ = 0;
      continue;
    }
    const double step = std::min(stretch - done_, length - t);
    if (d.drawn) {
      if (!open_) {
        pieces.push_back({at(t)});
        open_ = true;
      }
      pieces.back().push_back(at(t + step));
    }
    t += step;
    done_ += step;
    if (done_ >= stretch - 1e-9 * length_) {
      open_ = false;
      index_ = (index_ + 1) % pattern_.size();
      done_ = 0;
    }
    if (t >= length) return;
  }
}

}  // namespace qorda

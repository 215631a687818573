/*
 * Turns stored areas into the dots of one band, row by row, and builds wide strokes as rings for
 * that same filling. For each row the edge crossings are computed and sorted, the fill rule picks
 * the runs between them, and each run is clipped and then set in whole bytes or dot by dot, as the
 * style asks. Dots are only added to the buffer, so clearing it is left to the caller and the
 * order of the areas makes no difference. Strokes are built as separate overlapping pieces, which
 * rely on the non-zero rule to merge.
 */
#include "print/raster/area_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/real_numbers.h"

namespace qorda {
namespace {

// As the store snaps rows: a crossing at 99.9999999 counts as column 100.
constexpr double kSnap = 1e-6;
// Crossings are clamped to this before the cast to int32_t, which would be undefined for a value
// out of range.
constexpr double kColumnLimit = 1 << 24;

// The 8 x 8 ordered-dither thresholds: a shading of n/64 sets the dots whose
// entry is below n, spread as evenly as the matrix allows at every level.
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// The snap matters just above a whole column: 100.0000001 gives 100, not 101, while 7.5 gives 8. A
// run starts at this column and ends one before that of its right crossing, so runs that meet at a
// crossing neither overlap nor leave a gap.
int32_t firstColumnFrom(double column) {
  return static_cast<int32_t>(std::ceil(std::clamp(column, -2.0, kColumnLimit) - kSnap));
}

// One family of hatching lines: the dots whose distance across the lines
// from the anchor, plus half the width, falls within the width modulo the
// spacing.
struct HatchLines {
  HatchLines(const DotPoint& a, double dirRow, double dirColumn, double apart, double wide)
      : anchor(a), spacing(apart), width(std::max(1.0, wide)) {
    const double length = std::hypot(dirRow, dirColumn);
    if (length > 0) {
      // Across the lines towards higher rows (or columns), so that a line
      // of even width takes its boundary dots as an area does.
      const double sign = (dirColumn < 0 || (dirColumn == 0 && dirRow > 0)) ? 1 : -1;
      // The direction turned by a right angle and scaled to length 1. Lines along a row, direction
      // (0, 1), get sign -1 and so the normal (1, 0), towards higher rows.
      normalRow = -dirColumn / length * sign;
      normalColumn = dirRow / length * sign;
    }
    // Written as a negation so that a spacing that is not a number also counts as solid. An
    // infinite spacing has to be caught here because the modulo in on() would multiply it by zero.
    solid = !(spacing > this->width) || !std::isfinite(spacing) || length == 0;
  }
  bool on(int row, int column) const {
    if (solid) return true;
    const double across = (row - anchor.row) * normalRow + (column - anchor.column) * normalColumn;
    const double u = across + width / 2;
    // Taking the floor keeps the remainder from 0 up to the spacing on both sides of the anchor.
    // With anchor row 1, spacing 4 and width 2, rows 0 and 1 give 0 and 1 and are set, rows 2 and
    // 3 give 2 and 3 and are not, and row 4 starts again at 0.
    return u - spacing * std::floor(u / spacing) < width;
  }
  DotPoint anchor;
  double spacing;
  double width;
  double normalRow = 0;
  double normalColumn = 1;
  bool solid = true;
};

// Answers for one area's style which dots inside it are set. It keeps a reference to the style, so
// the area must outlive it.
class StyleDots {
 public:
  // The cross lines share the anchor and width of the first family, and its spacing too unless
  // they have a positive one of their own.
  explicit StyleDots(const FillStyle& s)
      : style_(s),
        lines_(s.anchor, s.dirRow, s.dirColumn, s.spacingDots, s.lineWidthDots),
        cross_(s.anchor, s.crossRow, s.crossColumn,
               s.crossSpacingDots > 0 ? s.crossSpacingDots : s.spacingDots, s.lineWidthDots) {}

  // True when no dot needs testing, which lets a run be written in whole bytes.
  bool solid() const {
    switch (style_.kind) {
      case FillStyle::Kind::kSolid:
        return true;
      case FillStyle::Kind::kHatch:
        return lines_.solid;
      case FillStyle::Kind::kCrossHatch:
        return lines_.solid || cross_.solid;
      case FillStyle::Kind::kShade:
        return !(style_.shadePercent < 100);
    }
    return true;
  }
  bool on(int row, int column) const {
    switch (style_.kind) {
      case FillStyle::Kind::kSolid:
        return true;
      case FillStyle::Kind::kHatch:
        return lines_.on(row, column);
      case FillStyle::Kind::kCrossHatch:
        return lines_.on(row, column) || cross_.on(row, column);
      case FillStyle::Kind::kShade:
        // Shading counts from the style's page position, whereas hatching counts from its anchor.
        return shadeDot(style_.shadePercent, row - style_.pageRow, column - style_.pageColumn);
    }
    return true;
  }

 private:
  const FillStyle& style_;
  HatchLines lines_;
  HatchLines cross_;
};

// The highest bit of a byte is its lowest column: column 10 is bit 0x20 of byte 1. The column must
// already be clipped to the buffer.
void setDot(BandBuffer& band, size_t bandRow, int column) {
  band.at(static_cast<size_t>(column) / 8, bandRow) |=
      static_cast<uint8_t>(0x80u >> (static_cast<unsigned>(column) % 8));
}

struct Crossing {
  double column;
  int winding;
};

// The limits and scratch space for filling one band. The column limits must lie within the buffer,
// since run() clips to nothing else.
struct BandFill {
  BandBuffer& band;
  int firstRow, lastRow, columnLow, columnHigh;
  std::vector<const AreaEdge*> active;  // reused from area to area
  std::vector<Crossing> crossings;

  // Both ends are inclusive, and an empty run arrives as from > to.
  void run(size_t bandRow, int row, int32_t from, int32_t to, const StyleDots& dots) {
    from = std::max(from, columnLow);
    to = std::min(to, columnHigh);
    if (from > to) return;
    if (dots.solid()) {
      // Whole bytes at a time: the run's first and last group take part.
      const auto g0 = static_cast<size_t>(from) / 8, g1 = static_cast<size_t>(to) / 8;
      // The head mask keeps the bits from the first column on, the tail mask those up to the last.
      // For columns 10 to 12 they are 0x3F and 0xF8, which together leave 0x38.
      const auto head = static_cast<uint8_t>(0xFFu >> (static_cast<unsigned>(from) % 8));
      const auto tail = static_cast<uint8_t>(0xFFu << (7 - static_cast<unsigned>(to) % 8));
      if (g0 == g1) {
        band.at(g0, bandRow) |= static_cast<uint8_t>(head & tail);
        return;
      }
      band.at(g0, bandRow) |= head;
      for (size_t g = g0 + 1; g < g1; ++g) band.at(g, bandRow) = 0xFF;
      band.at(g1, bandRow) |= tail;
    } else {
      for (int32_t c = from; c <= to; ++c)
        if (dots.on(row, c)) setDot(band, bandRow, c);
    }
  }

  void fill(const StoredArea& area) {
    const int32_t rowLow = std::max(firstRow, area.firstRow);
    const int32_t rowHigh = std::min(lastRow, area.lastRow);
    if (rowLow > rowHigh) return;
    active.clear();
    for (const AreaEdge& e : area.edges) {
      // Stopping here relies on the edges being in order of their first row. The pointers gathered
      // below lead into this area's edges and are dropped when the next area is filled.
      if (e.firstRow > rowHigh) break;
      if (e.lastRow >= rowLow) active.push_back(&e);
    }
    const StyleDots dots(area.style);
    for (int32_t row = rowLow; row <= rowHigh; ++row) {
      crossings.clear();
      // Each crossing is worked out afresh from the edge's own reference point instead of being
      // stepped from the row above, so it does not depend on where the band starts.
      for (const AreaEdge* e : active)
        if (e->firstRow <= row && row <= e->lastRow)
          crossings.push_back({e->column0 + (row - e->row0) * e->columnPerRow, e->winding});
      // Crossings at the same column may come in either order, because the run between them is
      // empty.
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& a, const Crossing& b) { return a.column < b.column; });
      const auto bandRow = static_cast<size_t>(row - firstRow);
      int winding = 0;
      // The last crossing can only end a run. Where a row crosses an outer box at 0 and 6 and an
      // inner one, turned the same way, at 2 and 4, the non-zero sums are 1, 2, 1 and fill columns
      // 0 to 5; even-odd counts 1, 2, 3 and leaves out 2 and 3.
      for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += area.rule == FillRule::kEvenOdd ? 1 : crossings[i].winding;
        const bool inside = area.rule == FillRule::kEvenOdd ? (winding & 1) != 0 : winding != 0;
        if (inside)
          run(bandRow, row, firstColumnFrom(crossings[i].column),
              firstColumnFrom(crossings[i + 1].column) - 1, dots);
      }
    }
  }
};

DotPoint plus(DotPoint p, double dr, double dc) { return {p.row + dr, p.column + dc}; }

// The sum over the ring's sides, closing from the last point to the first. Its sign tells which
// way the ring turns, which is what add() uses it for.
double signedArea(const DotRing& ring) {
  double twice = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const DotPoint& a = ring[i];
    const DotPoint& b = ring[(i + 1) % ring.size()];
    twice += a.row * b.column - b.row * a.column;
  }
  return twice / 2;
}

// Gathers the pieces of an outline, each turned the same way so that the
// non-zero rule fills their union.
struct Outline {
  double half;
  std::vector<DotRing> rings;

  void add(DotRing ring) {
    const double area = signedArea(ring);
    // Drops pieces without area, and those whose area is not a number, before the sign decides
    // whether to reverse.
    if (!(std::fabs(area) > 1e-12)) return;
    if (area < 0) std::reverse(ring.begin(), ring.end());
    rings.push_back(std::move(ring));
  }
  // The rectangle from a to a + along (a unit vector times a length),
  // `half` to each side.
  void band(DotPoint a, double dr, double dc, double length) {
    // (dr, dc) must have length 1, or the width comes out wrong. A line along row 10 drawn 3 wide
    // covers rows 8.5 to 11.5, which sets rows 9 to 11.
    const double nr = -dc * half, nc = dr * half;
    const DotPoint b = plus(a, dr * length, dc * length);
    add({plus(a, nr, nc), plus(b, nr, nc), plus(b, -nr, -nc), plus(a, -nr, -nc)});
  }
  void disc(DotPoint centre) {
    // Chords within a tenth of a dot of the circle.
    const double step = half > 0.1 ? std::acos(1 - 0.1 / half) : kPi;
    const int n = std::clamp(static_cast<int>(std::ceil(kPi / step)), 8, 1024);
    DotRing ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n;
      ring.push_back(plus(centre, half * std::cos(a), half * std::sin(a)));
    }
    add(std::move(ring));
  }
  // The end at p of a line heading (dr, dc) out of it.
  void cap(DotPoint p, double dr, double dc, LineCap kind) {
    switch (kind) {
      case LineCap::kButt:
        break;
      case LineCap::kSquare:
        band(p, dr, dc, half);
        break;
      case LineCap::kTriangular:
        add({plus(p, -dc * half, dr * half), plus(p, dr * half, dc * half),
             plus(p, dc * half, -dr * half)});
        break;
      case LineCap::kRound:
        disc(p);
        break;
    }
  }
  // The corner at v from a segment heading d1 into one heading d2.
  void joint(DotPoint v, double r1, double c1, double r2, double c2, LineJoin kind, double limit) {
    if (kind == LineJoin::kNone) return;
    if (kind == LineJoin::kRound) {
      disc(v);
      return;
    }
    const double cross = r1 * c2 - c1 * r2;
    const double along = r1 * r2 + c1 * c2;
    // Parallel segments are settled here because for a line that turns straight back the two outer
    // offsets cancel, and the divisions by sumLength and cosHalf below would break down.
    if (std::fabs(cross) < 1e-9) {
      if (along > 0) return;  // straight on: the segments meet edge to edge
      // Back the way it came: the corner is the end of the first segment.
      if (kind == LineJoin::kMitre) band(v, r1, c1, half * limit);
      if (kind == LineJoin::kTriangular) cap(v, r1, c1, LineCap::kTriangular);
      return;
    }
    // The outer side of each segment: away from the other one.
    const double s1 = (-c1 * r2 + r1 * c2) > 0 ? -1 : 1;
    // Unit vectors to the outer side. Going along row 10 to (10, 20) and then to higher rows, they
    // are (-1, 0) and (0, 1); with half 2.5 that puts a at (7.5, 20), b at (10, 22.5) and the tip
    // at (7.5, 22.5).
    const double o1r = -c1 * s1, o1c = r1 * s1;
    const double s2 = (-c2 * r1 + r2 * c1) > 0 ? 1 : -1;
    const double o2r = -c2 * s2, o2c = r2 * s2;
    const DotPoint a = plus(v, o1r * half, o1c * half);
    const DotPoint b = plus(v, o2r * half, o2c * half);
    const double sumR = o1r + o2r, sumC = o1c + o2c;
    const double sumLength = std::hypot(sumR, sumC);
    // Two unit vectors at an angle add up to twice the cosine of half that angle. The mitre's
    // length in widths is therefore 1 / cosHalf, about 1.41 for a right-angled turn.
    const double cosHalf = sumLength / 2;  // of the angle the line turns by
    const double ur = sumR / sumLength, uc = sumC / sumLength;
    const DotPoint tip = plus(v, ur * half / cosHalf, uc * half / cosHalf);
    const bool withinLimit = 1 / cosHalf <= limit;
    switch (kind) {
      case LineJoin::kBevel:
        add({v, a, b});
        break;
      case LineJoin::kMitreBevel:
        if (withinLimit)
          add({v, a, tip, b});
        else
          add({v, a, b});
        break;
      case LineJoin::kMitre:
        if (withinLimit) {
          add({v, a, tip, b});
        } else {
          // Measured from v in half widths, a and b lie cosHalf out and the tip 1 / cosHalf, so t
          // is the share of the way at which the cut lies exactly `limit` out. As the limit is at
          // least 1 and the tip lies beyond it, t stays between 0 and 1. A right-angled turn with
          // limit 1 gives about 0.41.
          const double t = (limit - cosHalf) / (1 / cosHalf - cosHalf);
          add({v, a, plus(a, (tip.row - a.row) * t, (tip.column - a.column) * t),
               plus(b, (tip.row - b.row) * t, (tip.column - b.column) * t), b});
        }
        break;
      case LineJoin::kTriangular:
        add({v, a, plus(v, ur * half, uc * half), b});
        break;
      // Both kinds have already returned above.
      case LineJoin::kRound:
      case LineJoin::kNone:
        break;
    }
  }
};

}  // namespace

std::vector<DotRing> strokeOutline(const std::vector<DotPoint>& polyline, bool closed,
                                   double widthDots, LineCap cap, LineJoin join,
                                   double mitreLimit) {
  // Points that are not finite or that repeat the one before are left out, since a segment of no
  // length would make the direction below divide by zero.
  std::vector<DotPoint> points;
  for (const DotPoint& p : polyline) {
    if (!std::isfinite(p.row) || !std::isfinite(p.column)) continue;
    if (!points.empty() &&
        std::hypot(p.row - points.back().row, p.column - points.back().column) < 1e-9)
      continue;
    points.push_back(p);
  }
  if (closed && points.size() > 1 &&
      std::hypot(points.front().row - points.back().row,
                 points.front().column - points.back().column) < 1e-9)
    points.pop_back();
  // Two points enclose nothing, so such a line is drawn open, with caps.
  if (points.size() < 3) closed = false;

  Outline out{std::max(1.0, std::isfinite(widthDots) ? widthDots : 1.0) / 2, {}};
  if (points.empty()) return {};
  if (points.size() == 1) {
    const DotPoint p = points.front();
    const double h = out.half;
    if (cap == LineCap::kRound)
      out.disc(p);
    else
      out.add({plus(p, -h, -h), plus(p, -h, h), plus(p, h, h), plus(p, h, -h)});
    // The move is spelled out because returning a member of a local object would otherwise copy
    // it.
    return std::move(out.rings);
  }
  const double limit = std::max(1.0, std::isfinite(mitreLimit) ? mitreLimit : 1.0);
  const size_t n = points.size();
  const size_t segments = closed ? n : n - 1;
  struct Direction {
    double row, column, length;
  };
  std::vector<Direction> dirs;
  for (size_t i = 0; i < segments; ++i) {
    const DotPoint& a = points[i];
    const DotPoint& b = points[(i + 1) % n];
    const double length = std::hypot(b.row - a.row, b.column - a.column);
    dirs.push_back({(b.row - a.row) / length, (b.column - a.column) / length, length});
    out.band(a, dirs.back().row, dirs.back().column, length);
  }
  if (closed) {
    for (size_t i = 0; i < n; ++i) {
      // The corner at point 0 takes the closing segment, the last in dirs, as the one coming in.
      const Direction& in = dirs[(i + n - 1) % n];
      const Direction& outDir = dirs[i];
      out.joint(points[i], in.row, in.column, outDir.row, outDir.column, join, limit);
    }
  } else {
    for (size_t i = 1; i + 1 < n; ++i)
      out.joint(points[i], dirs[i - 1].row, dirs[i - 1].column, dirs[i].row, dirs[i].column, join,
                limit);
    // The first direction is negated because cap() expects one that leads out of the line.
    out.cap(points.front(), -dirs.front().row, -dirs.front().column, cap);
    out.cap(points.back(), dirs.back().row, dirs.back().column, cap);
  }
  return std::move(out.rings);
}

bool shadeDot(double percent, int row, int column) {
  if (!(percent > 0)) return false;
  // Rounded to the nearest of 64 levels: 50 percent gives 32, 1 percent gives 1, and 0.5 percent
  // gives 0 and so no dot.
  const double level = std::floor(std::min(percent, 100.0) * 64 / 100 + 0.5);
  // Masking with 7 also wraps positions before the page origin correctly: -1 becomes 7.
  return kBayer[row & 7][column & 7] < level;
}

namespace {

// Shared by the retiring and the keeping fill. `retire` returns true if it took entry i out of the
// list; another entry may then stand at i, so the index is not advanced.
template <typename Store, typename Retire>
void fillAreas(Store& store, BandBuffer& band, int firstRow, int lastRow, int columnLow,
               int columnHigh, Retire retire) {
  // The buffer holds kBandRows rows, so a taller request is cut to that.
  lastRow = std::min(lastRow, firstRow + static_cast<int>(kBandRows) - 1);
  if (firstRow < 0 || lastRow < firstRow) return;
  BandFill fill{band,
                firstRow,
                lastRow,
                std::max(columnLow, 0),
                std::min(columnHigh, static_cast<int>(kBandGroups * 8) - 1),
                {},
                {}};
  // Areas are filed under the first band they reach, so lists past the band's last row cannot
  // matter. With a band height of 24 and last row 95, lists 0 to 3 are searched. The final list
  // also holds whatever starts beyond it, hence the cap.
  const int lists = std::min(lastRow / store.bandHeight, kAreaBandLists - 1);
  for (int k = 0; k <= lists; ++k) {
    auto& list = store.lists[static_cast<size_t>(k)];
    for (size_t i = 0; i < list.size();) {
      if (list[i].lastRow < firstRow) {
        if (retire(list, i)) continue;
      } else {
        fill.fill(list[i]);
      }
      ++i;
    }
  }
}

}  // namespace

// Bands must be filled in page order, because an area retired here is gone for any earlier band
// asked for later.
void FillAreasInBand(AreaStore& areas, BandBuffer& band, int firstRow, int lastRow, int columnLow,
                     int columnHigh) {
  fillAreas(areas.impl(), band, firstRow, lastRow, columnLow, columnHigh,
            [](std::vector<StoredArea>& list, size_t i) {
              // The last entry fills the hole, which is quick but does not keep the list's order.
              // The test avoids moving an entry onto itself.
              if (i + 1 != list.size()) list[i] = std::move(list.back());
              list.pop_back();
              return true;
            });
}

// Each call has its own BandFill, so calls with different buffers share just the store, which they
// only read.
void FillAreasInBandKeeping(const AreaStore& areas, BandBuffer& band, int firstRow, int lastRow,
                            int columnLow, int columnHigh) {
  fillAreas(areas.impl(), band, firstRow, lastRow, columnLow, columnHigh,
            [](const std::vector<StoredArea>&, size_t) { return false; });
}

}  // namespace qorda

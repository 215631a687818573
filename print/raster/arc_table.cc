#include "print/raster/arc_table.h"

#include <cmath>

#include "common/real_numbers.h"

namespace qorda {

void BuildArcTable(ArcTable& table, int32_t R) {
  if (R == table.cachedRadius) return;
  table.cachedRadius = R;
  // x, y and d are 32 bits wide: a 16-bit d overflows from a radius of
  // about 16500 on and leaves the circle by hundreds of dots.
  int32_t y = R;
  int32_t x = 0;
  int32_t d = R;
  int32_t N = 0;
  int32_t S = -1;
  table.T[0] = -1;
  while (x <= y && N < kArcLoweringLimit) {
    d -= 2 * x + 1;
    ++x;
    ++S;
    if (d <= 0) {
      table.T[static_cast<size_t>(N + 1)] = static_cast<int16_t>(S);
      d += 2 * y - 2;
      --y;
      if (x <= y) ++N;
    }
  }
  table.N = N;
  table.S = S;
  // The walk's last lowering always writes T[N + 1].  With 2S the two
  // octants of a quarter share their diagonal dot; with 2S + 1 they meet
  // between two neighbouring dots.
  table.L = (R - N == table.T[static_cast<size_t>(N + 1)]) ? 2 * S : 2 * S + 1;
}

int32_t Count(const ArcTable& table, int32_t v) {
  // The k of 0..N with T[k] < v <= T[k + 1]; T[0] = -1 is below every v.
  int32_t low = 0;
  int32_t high = table.N;
  while (low < high) {
    int32_t mid = low + (high - low + 1) / 2;
    if (table.T[static_cast<size_t>(mid)] < v) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

namespace {

// The dot of the position r (0 to L - 1) within quarter q, with the count
// function used for the octant's lowerings.
template <typename CountOf>
ArcOffset quarterPoint(const ArcTable& table, int32_t r, int32_t q, CountOf countOf) {
  const int32_t R = table.cachedRadius;
  const int32_t L = table.L;
  int32_t a, b;
  if (r <= table.S) {
    a = R - countOf(r);
    b = r;
  } else {  // the second octant, mirrored
    a = L - r;
    b = R - countOf(L - r);
  }
  switch (q) {
    case 0:
      return {a, b};
    case 1:
      return {-b, a};
    case 2:
      return {-a, -b};
    default:
      return {b, -a};
  }
}

}  // namespace

ArcOffset ArcPoint(const ArcTable& table, int32_t p) {
  return quarterPoint(table, p % table.L, (p / table.L) % 4,
                      [&](int32_t v) { return Count(table, v); });
}

int32_t ArcWalk::count(int32_t v) {
  const auto& T = table_.T;
  if (v == v_ + 1) {
    if (k_ < table_.N && T[static_cast<size_t>(k_ + 1)] < v) ++k_;
  } else if (v == v_ - 1) {
    if (k_ > 0 && T[static_cast<size_t>(k_)] >= v) --k_;
  } else if (v != v_) {
    k_ = Count(table_, v);
  }
  v_ = v;
  return k_;
}

ArcOffset ArcWalk::at(int32_t p) {
  return quarterPoint(table_, p % table_.L, (p / table_.L) % 4,
                      [&](int32_t v) { return count(v); });
}

double ArcAngle(const ArcTable& table, int32_t p) {
  const ArcOffset dot = ArcPoint(table, p);
  double angle = directionAngle(dot.row, dot.column);
  while (4 * table.L < p) {
    angle += 2 * kPi;
    p -= 4 * table.L;
  }
  return angle;
}

int32_t ArcPosition(const ArcTable& table, double theta) {
  int32_t base = 0;
  double turns = 0;
  while (theta >= 2 * kPi) {
    theta -= 2 * kPi;
    turns += 2 * kPi;
    base += 4 * table.L;
  }
  int32_t p = base + roundedInt32(table.L * theta / (kPi / 2));
  // A few steps of local search from the estimate toward the nearest angle.
  const double target = theta + turns;
  double e = target - ArcAngle(table, p);
  while (e != 0) {
    const int32_t next = e > 0 ? p + 1 : p - 1;
    const double e2 = target - ArcAngle(table, next);
    if (std::fabs(e2) >= std::fabs(e)) break;
    p = next;
    e = e2;
  }
  return p;
}

}  // namespace qorda

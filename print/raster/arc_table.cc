#include "print/raster/arc_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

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

template <typename CountOf>
ArcOffset quarterPoint(const ArcTable& table, int32_t r, int32_t q, CountOf countOf) {
  return quarterPoint(table.cachedRadius, table.S, table.L, r, q, countOf);
}

// The angle of position p, with the dots of `pointOf`.
template <typename PointOf>
double angleOf(int32_t L, int32_t p, PointOf pointOf) {
  const ArcOffset dot = pointOf(p);
  double angle = directionAngle(dot.row, dot.column);
  while (4 * L < p) {
    angle += 2 * kPi;
    p -= 4 * L;
  }
  return angle;
}

template <typename AngleOf>
int32_t positionOf(int32_t L, double theta, AngleOf angleAt) {
  int32_t base = 0;
  double turns = 0;
  while (theta >= 2 * kPi) {
    theta -= 2 * kPi;
    turns += 2 * kPi;
    base += 4 * L;
  }
  int32_t p = base + roundedInt32(L * theta / (kPi / 2));
  // A few steps of local search from the estimate toward the nearest angle.
  const double target = theta + turns;
  double e = target - angleAt(p);
  while (e != 0) {
    const int32_t next = e > 0 ? p + 1 : p - 1;
    const double e2 = target - angleAt(next);
    if (std::fabs(e2) >= std::fabs(e)) break;
    p = next;
    e = e2;
  }
  return p;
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
  return angleOf(table.L, p, [&](int32_t q) { return ArcPoint(table, q); });
}

int32_t ArcPosition(const ArcTable& table, double theta) {
  return positionOf(table.L, theta, [&](int32_t p) { return ArcAngle(table, p); });
}

namespace {

// The least x with x * x >= n, for n >= 0.
int64_t ceilSqrt(int64_t n) {
  auto x = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (x > 0 && (x - 1) * (x - 1) >= n) --x;
  while (x * x < n) ++x;
  return x;
}

}  // namespace

ArcCircle::ArcCircle(int32_t R) : R_(R) {
  // The walk ends after the first step x that leaves y below x.  K holds
  // up to step S; the last step may lower y once more whatever its term.
  auto yAfter = [&](int64_t x) {
    const int64_t k = lowerings(x - 1);
    return R - k - (term(k, x) <= 0 ? 1 : 0);
  };
  // x - y grows with x, and the end lies near R / sqrt 2: the first x
  // beyond it is searched from there either way.
  int64_t x = std::max<int64_t>(1, static_cast<int64_t>(R * 0.70710678));
  if (x <= yAfter(x)) {
    do ++x;
    while (x <= yAfter(x));
  } else {
    while (x > 1 && x - 1 > yAfter(x - 1)) --x;
  }
  S_ = static_cast<int32_t>(x - 1);
  N_ = static_cast<int32_t>(lowerings(S_));
  // T[N + 1]: the step index of lowering N + 1, the least x whose term
  // with N lowerings is no longer positive, less one.
  const int64_t lastLowering = ceilSqrt(term(N_, 0)) - 1;
  L_ = (R - N_ == lastLowering) ? 2 * S_ : 2 * S_ + 1;
}

int64_t ArcCircle::lowerings(int64_t v) const {
  // The smaller root of k^2 - (2R - 1) k + v^2 - R, then the exact least k.
  // Beyond the octant (never asked) the bound R ends the search.
  const double b = 2.0 * R_ - 1;
  const double disc = b * b - 4.0 * (static_cast<double>(v) * static_cast<double>(v) - R_);
  int64_t k = disc <= 0 ? 0 : static_cast<int64_t>((b - std::sqrt(disc)) / 2);
  if (k < 0) k = 0;
  while (k > 0 && term(k - 1, v) > 0) --k;
  while (k < R_ && term(k, v) <= 0) ++k;
  return k;
}

int32_t ArcCircle::count(int32_t v) const {
  return static_cast<int32_t>(std::min<int64_t>(lowerings(v), N_));
}

ArcOffset ArcCircle::point(int32_t p) const {
  return quarterPoint(R_, S_, L_, p % L_, (p / L_) % 4, [&](int32_t v) { return count(v); });
}

int32_t ArcCircle::firstAtMost(int32_t a) const {
  if (a >= R_) return 0;
  // Within the octant a is R - K: K(v) reaches k lowerings once
  // term(k - 1, v) is no longer positive, at v = ceil sqrt(term(k - 1, 0)).
  const int64_t k = int64_t{R_} - a;
  if (k <= N_) {
    const int64_t v = ceilSqrt(term(k - 1, 0));
    if (v <= S_) return static_cast<int32_t>(v);
  }
  // Beyond it a is L - r.
  return static_cast<int32_t>(std::min<int64_t>(L_, std::max<int64_t>(S_ + 1, int64_t{L_} - a)));
}

int32_t ArcCircle::firstAtLeast(int32_t b) const {
  if (b <= 0) return 0;
  if (b <= S_) return b;  // within the octant b is r
  // Beyond it b is R - count(L - r): at least b while count(L - r) is at
  // most k, that is while L - r lies below ceil sqrt(term(k, 0)).
  const int64_t k = int64_t{R_} - b;
  if (k < 0) return L_;
  const int64_t rFirst = k >= N_ ? int64_t{S_} + 1 : int64_t{L_} - (ceilSqrt(term(k, 0)) - 1);
  return static_cast<int32_t>(std::min<int64_t>(L_, std::max<int64_t>(S_ + 1, rFirst)));
}

double ArcAngle(const ArcCircle& circle, int32_t p) {
  return angleOf(circle.L(), p, [&](int32_t q) { return circle.point(q); });
}

int32_t ArcPosition(const ArcCircle& circle, double theta) {
  // Position 0, the dot (R, 0), lies at angle 0 exactly: the search would
  // stop there at once.  Every circle starts there.
  if (theta == 0) return 0;
  // The search asks for neighbouring positions, and as it stops for the
  // one it came from again: a walk takes each count from the one before,
  // and the two angles asked last are kept.
  ArcCircleWalk walk(circle);
  std::array<std::pair<int32_t, double>, 2> asked{{{-1, 0}, {-1, 0}}};
  return positionOf(circle.L(), theta, [&](int32_t p) {
    for (const auto& [q, angle] : asked) {
      if (q == p) return angle;
    }
    const double angle = angleOf(circle.L(), p, [&](int32_t q) { return walk.at(q); });
    asked[1] = asked[0];
    asked[0] = {p, angle};
    return angle;
  });
}

}  // namespace qorda

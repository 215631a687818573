// The midpoint-circle walk of one radius R, kept until a different radius
// is drawn, and the positions along it.
//
// A position is a signed 32-bit number; a full circle is 4L consecutive
// positions and p, p + 4L give the same dot.  Position 0 is the dot at row
// offset +R, column offset 0 (angle 0); growing positions turn toward
// growing columns.  T[k] (k >= 1) is the step index at which the walk's
// second coordinate is lowered for the k-th time; T[0] = -1.  N counts the
// lowerings that stay inside the first octant, S is the octant walk's last
// step index.
#ifndef QORDA_PRINT_RASTER_ARC_TABLE_H_
#define QORDA_PRINT_RASTER_ARC_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qorda {

constexpr int32_t kArcLoweringLimit = 20000;  // N never exceeds this
constexpr size_t kArcTableEntries = kArcLoweringLimit + 2;
constexpr size_t kArcTableBytes = kArcTableEntries * 2;

struct ChordTurns;  // chord mode's turns of the circles drawn lately (arcs.cc)

struct ArcTable {
  int32_t cachedRadius = -1;  // -1: the table holds no radius yet
  // Written by BuildArcTable as far as it is read.  A table made with
  // make_unique_for_overwrite leaves the rest untouched: the fast drawing
  // needs no table for most arcs, and a band worker that builds none never
  // touches its 40 KB.
  std::array<int16_t, kArcTableEntries> T;
  int32_t N = 0;
  int32_t S = 0;
  int32_t L = 0;  // positions per quarter circle
  // Kept by the drawing of arcs in chord mode for the bands after.
  std::shared_ptr<ChordTurns> chordTurns;
};
static_assert(sizeof(ArcTable::T) == 40004);
static_assert(kArcTableBytes == 40004);

struct ArcOffset {
  int32_t row;
  int32_t column;
  bool operator==(const ArcOffset&) const = default;
};

// The dot of the position r (0 to L - 1) within quarter q of the circle of
// radius R, with the count function used for the octant's lowerings.
template <typename CountOf>
inline ArcOffset quarterPoint(int32_t R, int32_t S, int32_t L, int32_t r, int32_t q,
                              CountOf countOf) {
  int32_t a, b;
  if (r <= S) {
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

// Walks the circle of radius R (1 to 32767) unless the table holds it.
void BuildArcTable(ArcTable& table, int32_t R);

// The number of entries T[1..N] below v, for 0 <= v <= S.
int32_t Count(const ArcTable& table, int32_t v);

// The dot of position p >= 0, as offsets from the centre.
ArcOffset ArcPoint(const ArcTable& table, int32_t p);

// ArcPoint for positions taken one after another: Count is kept from the
// position before and moved by at most one entry, so walking the circle
// costs no search.  Any position may be asked; a jump searches afresh.
class ArcWalk {
 public:
  explicit ArcWalk(const ArcTable& table) : table_(table) {}
  ArcOffset at(int32_t p);

 private:
  int32_t count(int32_t v);

  const ArcTable& table_;
  int32_t v_ = -2;  // the v whose Count is k_; -2: none yet
  int32_t k_ = 0;
};

// The angle of position p: the direction of its dot, plus a turn for each
// whole 4L that p lies above 4L (not at it).
double ArcAngle(const ArcTable& table, int32_t p);

// The position whose angle comes nearest to theta >= 0.  Exactly 2 pi maps
// to 4L + 1, so a full circle from 0 to 2 pi stamps its first two dots twice.
int32_t ArcPosition(const ArcTable& table, double theta);

// The circle the arc table walks, from closed forms instead of the walk.
// After v steps and k lowerings the walk's error term is
// R + 2kR - k^2 - k - v^2, and within the octant it is lowered at most once
// a step, so after v steps it has been lowered K(v) times: the least k
// with R + 2kR - k^2 - k > v^2.  N, S, L and every dot follow from K with
// no walk and no table; they are those of BuildArcTable and ArcPoint for
// every radius.
class ArcCircle {
 public:
  explicit ArcCircle(int32_t R);  // 1 to 32767

  int32_t radius() const { return R_; }
  int32_t N() const { return N_; }
  int32_t S() const { return S_; }
  int32_t L() const { return L_; }

  // Count: the lowerings of the octant's first v steps, for 0 <= v <= S.
  int32_t count(int32_t v) const;
  // The walk's error term before the lowerings are checked after v steps
  // with k lowerings made; its sign decides the next lowering.
  int64_t term(int64_t k, int64_t v) const { return R_ + 2 * k * R_ - k * k - k - v * v; }
  // ArcPoint.
  ArcOffset point(int32_t p) const;

  // Within a quarter, position r (0 to L - 1) has the offsets (a, b) of
  // quarterPoint before they are turned: a falls from R to 1 as r grows and
  // b rises from 0 to R.  The first r whose a is at most `a`, and the first
  // whose b is at least `b` (L where none is), solved from K directly.
  int32_t firstAtMost(int32_t a) const;
  int32_t firstAtLeast(int32_t b) const;

 private:
  int64_t lowerings(int64_t v) const;  // K(v)

  int32_t R_, N_, S_, L_;
};

// ArcWalk for the closed forms: the count is moved from the position
// before by one lowering at most.  `at(r, q)` is position r (0 to L - 1) of
// quarter q (0 to 3), `at(p)` any position p >= 0.
class ArcCircleWalk {
 public:
  explicit ArcCircleWalk(const ArcCircle& circle) : circle_(circle) {}
  ArcOffset at(int32_t r, int32_t q) {
    return quarterPoint(circle_.radius(), circle_.S(), circle_.L(), r, q,
                        [&](int32_t v) { return count(v); });
  }
  ArcOffset at(int32_t p) { return at(p % circle_.L(), (p / circle_.L()) % 4); }

 private:
  int32_t count(int32_t v) {
    // Within the octant the count moves by one lowering at most a step, and
    // the term by sums, as in the walk itself: v^2 moves by 2v +- 1, a
    // lowering adds 2R - 2k - 2.
    const int64_t R = circle_.radius();
    if (v == v_ + 1) {
      term_ -= 2 * int64_t{v_} + 1;
      if (k_ < circle_.N() && term_ <= 0) {
        term_ += 2 * R - 2 * int64_t{k_} - 2;
        ++k_;
      }
    } else if (v == v_ - 1) {
      term_ += 2 * int64_t{v_} - 1;
      if (k_ > 0 && term_ - (2 * R - 2 * int64_t{k_}) > 0) {
        term_ -= 2 * R - 2 * int64_t{k_};
        --k_;
      }
    } else if (v != v_) {
      k_ = circle_.count(v);
      term_ = circle_.term(k_, v);
    }
    v_ = v;
    return k_;
  }

  const ArcCircle& circle_;
  int32_t v_ = -2;  // the v whose count is k_; -2: none yet
  int32_t k_ = 0;
  int64_t term_ = 0;  // term(k_, v_)
};

double ArcAngle(const ArcCircle& circle, int32_t p);
int32_t ArcPosition(const ArcCircle& circle, double theta);

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_ARC_TABLE_H_

/*
 * Turns vectors into angles and real numbers into integers held within their field.
 */
#include "common/real_numbers.h"

#include <cmath>

namespace qorda {
namespace {

template <typename Int>
Int held(double v, double low, double high) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v <= low) return static_cast<Int>(low);
  if (v >= high) return static_cast<Int>(high);
  return static_cast<Int>(v);
}

}  // namespace

double directionAngle(int32_t x, int32_t y) {
  if (x > 0) {
    double a = std::atan(static_cast<double>(y) / x);
    return y < 0 ? a + kTwoPi : a;
  }
  // atan sees only the quotient: (-1, -1) gives pi / 4, and the half turn makes it 5 pi / 4.
  if (x < 0) return std::atan(static_cast<double>(y) / x) + kPi;
  return y > 0 ? kPi / 2 : 3 * kPi / 2;
}

int32_t truncatedInt32(double v) {
  return held<int32_t>(std::trunc(v), -2147483648.0, 2147483647.0);
}

int16_t truncatedInt16(double v) { return held<int16_t>(std::trunc(v), -32768.0, 32767.0); }

int32_t roundedInt32(double v) { return held<int32_t>(std::round(v), -2147483648.0, 2147483647.0); }

}  // namespace qorda

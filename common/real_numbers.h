// Real-number helpers of the print program and its tools: pi, the angle of
// a vector, and the conversions of a real number into an integer field
// (truncated toward zero, or rounded with halves away from zero).  A value
// beyond the field is held at the field's end and NaN gives 0, so no
// conversion is ever undefined.
#ifndef QORDA_COMMON_REAL_NUMBERS_H_
#define QORDA_COMMON_REAL_NUMBERS_H_

#include <cstdint>
#include <numbers>

namespace qorda {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;

// The angle of the vector (x, y) in [0, 2 pi), from x toward y; the zero
// vector has 3 pi / 2.
double directionAngle(int32_t x, int32_t y);

// v truncated toward zero lands in the 32-bit range.
constexpr bool fitsInt32(double v) { return v > -2147483649.0 && v < 2147483648.0; }

int32_t truncatedInt32(double v);
int16_t truncatedInt16(double v);
int32_t roundedInt32(double v);

}  // namespace qorda

#endif  // QORDA_COMMON_REAL_NUMBERS_H_

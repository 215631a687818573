// Numbers as the menu writes and reads them: fixed decimals, and the
// whole-text conversions beneath parseInt and parseReal.
#ifndef QORDA_MENU_NUMBER_TEXT_H_
#define QORDA_MENU_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qorda {

// Fixed-point text with `decimals` places, no leading blanks, "-" when
// negative; the same in every locale.
std::string fixedText(double value, int decimals);

// The 32-bit value as upper-case hexadecimal digits, at least `digits` of
// them (leading zeros), negative values as their two's complement.
std::string hexText(uint32_t value, int digits);

// The whole text as an integer: leading blanks, one "+" or "-", then
// decimal digits, or "$" and one to eight hexadecimal digits.  Anything
// else (trailing blanks too), an empty text, a decimal magnitude above
// 2147483647 or more than eight hexadecimal digits gives 0.
int32_t textToInt(std::string_view text);

// The whole text as a decimal real (leading blanks and a sign allowed, an
// exponent too), else 0.0.
double textToReal(std::string_view text);

}  // namespace qorda

#endif  // QORDA_MENU_NUMBER_TEXT_H_

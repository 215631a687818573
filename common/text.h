// Text and number services shared by the three programs.
//
// Texts are byte strings as the files hold them (Shift-JIS where Japanese);
// nothing here looks at double-byte characters except where stated.
#ifndef QORDA_COMMON_TEXT_H_
#define QORDA_COMMON_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace qorda {

// The value of a hexadecimal digit (either case); -1 for any other byte.
constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decimal with an optional "-", or "$" and hexadecimal digits (only the last
// eight count).  Reading stops at the first other character; unreadable text
// gives 0.
int32_t parseInt(std::string_view text);

// As parseInt, but the decimal form may hold points ("1.5", ".5", "5.") and
// a "$" number keeps every digit's value.  Two points, or no digit, give 0.
double parseReal(std::string_view text);

// n in decimal, right-aligned in `width` places, leading blanks made "0"
// (-5 in width 3 is "0-5"); a longer number takes the places it needs.
std::string zeroPad(int32_t n, int width);

// Seconds as hh:mm:ss (more than 99 hours take more digits).
std::string clockText(int32_t seconds);

// "a" to "z" become "A" to "Z"; every other byte is left as it is.
std::string upperAscii(std::string_view text);

// n in decimal right-aligned in `width` columns with blanks (a longer number
// takes the columns it needs).
std::string rightAligned(int64_t n, int width);

}  // namespace qorda

#endif  // QORDA_COMMON_TEXT_H_

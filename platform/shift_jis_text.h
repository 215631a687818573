// The one conversion between the system's Shift-JIS text and UTF-8, used by
// the print program's console and by the menu's terminal alike.
//
// Shift-JIS is read with the JIS X 0208 mapping first (so the wave dash
// 8160h is U+301C), and the PC's code page 932 supplies what that lacks: the
// NEC special characters (8740h is U+2460) and the IBM extensions.  Both
// directions take either form of the six characters the two tables map
// differently.
#ifndef QORDA_PLATFORM_SHIFT_JIS_TEXT_H_
#define QORDA_PLATFORM_SHIFT_JIS_TEXT_H_

#include <string>
#include <string_view>

namespace qorda {

// Bytes below 80h pass unchanged (so escape sequences, "\" and "~" stay
// what they are); double-byte characters and half-width katakana become
// UTF-8.  A byte that does not convert passes unchanged.
std::string sjisToUtf8(std::string_view sjis);

// Typed UTF-8 text as Shift-JIS; characters that Shift-JIS cannot hold are
// dropped (so one such character gives the empty string).
std::string utf8ToSjis(std::string_view utf8);

}  // namespace qorda

#endif  // QORDA_PLATFORM_SHIFT_JIS_TEXT_H_

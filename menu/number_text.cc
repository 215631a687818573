#include "menu/number_text.h"

#include <charconv>
#include <cstdio>

#include "common/text.h"

namespace qorda {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the number of a field's text begins: after leading blanks and one
// optional sign.
size_t afterBlanksAndSign(std::string_view text, bool& negative) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

}  // namespace

std::string fixedText(double value, int decimals) {
  // A negative zero is no negative number.
  if (value == 0) value = 0;
  char buffer[400];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string hexText(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

int32_t textToInt(std::string_view text) {
  bool negative = false;
  size_t i = afterBlanksAndSign(text, negative);
  if (i < text.size() && text[i] == '$') {
    ++i;
    size_t digits = text.size() - i;
    if (digits == 0 || digits > 8) return 0;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
      int d = hexDigitValue(text[i]);
      if (d < 0) return 0;
      value = value * 16 + static_cast<uint32_t>(d);
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
  }
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return 0;
    value = value * 10 + (text[i] - '0');
    if (value > 2147483647) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

double textToReal(std::string_view text) {
  bool negative = false;
  size_t i = afterBlanksAndSign(text, negative);
  std::string_view number = text.substr(i);
  // No second sign, and no "inf" or "nan".
  if (number.empty() || !(isDigit(number[0]) || number[0] == '.')) return 0.0;
  // from_chars takes the point whatever the locale says; it must take the
  // whole text.
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::general);
  if (ec != std::errc() || ptr != number.data() + number.size()) return 0.0;
  return negative ? -value : value;
}

}  // namespace qorda

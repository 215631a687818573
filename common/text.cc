/*
 * Reads numbers from text and formats numbers as text. Both readers work alike: "$" selects
 * hexadecimal, otherwise the longest run of number characters is measured first and from_chars
 * must then accept all of it. No reader reports an error; 0 stands for unreadable text, so callers
 * cannot tell it from a written 0.
 */
#include "common/text.h"

#include <charconv>

namespace qorda {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t parseInt(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '$') {
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
      int d = hexDigitValue(text[i]);
      if (d < 0) break;
      // Unsigned arithmetic wraps, so earlier digits drop out at the top: $123456789 leaves
      // 23456789h.
      value = value * 16 + static_cast<uint32_t>(d);
    }
    return static_cast<int32_t>(value);
  }
  size_t end = text[0] == '-' ? 1 : 0;
  while (end < text.size() && isDigit(text[end])) ++end;
  std::string_view number = text.substr(0, end);
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A lone "-" and a number beyond 32 bits both end here and give 0, not the nearest bound.
  if (ec != std::errc() || ptr != number.data() + number.size()) return 0;
  return value;
}

double parseReal(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '$') {
    double value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
      int d = hexDigitValue(text[i]);
      if (d < 0) break;
      value = value * 16 + d;
    }
    return value;
  }
  size_t end = text[0] == '-' ? 1 : 0;
  while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) ++end;
  // The sign is left out here and put back on return.
  std::string_view number = text.substr(text[0] == '-' ? 1 : 0, end - (text[0] == '-' ? 1 : 0));
  int points = 0;
  int digits = 0;
  for (char c : number) {
    if (c == '.')
      ++points;
    else
      ++digits;
  }
  // The scan took in every point, so "1.2.3" is refused as a whole instead of being read as 1.2.
  if (points > 1 || digits == 0) return 0;
  // from_chars reads the point whatever LC_NUMERIC says.
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::fixed);
  if (ec != std::errc() || ptr != number.data() + number.size()) return 0;
  return text[0] == '-' ? -value : value;
}

std::string zeroPad(int32_t n, int width) {
  std::string text = std::to_string(n);
  // Compared as int, so a negative width pads nothing instead of becoming a huge unsigned count.
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  }
  return text;
}

std::string clockText(int32_t seconds) {
  // 3725 gives 1 hour, then 125 / 60 = 2 minutes, and 5 seconds remain.
  int32_t hours = seconds / 3600;
  int32_t minutes = (seconds - hours * 3600) / 60;
  int32_t rest = seconds - hours * 3600 - minutes * 60;
  return zeroPad(hours, 2) + ":" + zeroPad(minutes, 2) + ":" + zeroPad(rest, 2);
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string rightAligned(int64_t n, int width) {
  std::string text = std::to_string(n);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace qorda

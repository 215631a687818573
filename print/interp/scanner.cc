#include "print/interp/scanner.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace qorda {
namespace {

bool isNumberByte(int16_t b) { return (b >= '0' && b <= '9') || b == '.' || b == '-' || b == '+'; }

constexpr int16_t kEsc = 0x1B;

bool isDigit(int16_t b) { return b >= '0' && b <= '9'; }
bool isLetter(int16_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
// Control bytes (except ESC) and the blank separate parameters.
bool isWhiteSpace(int16_t b) { return (b >= 0 && b <= 0x20 && b != kEsc) || b == 0x7F; }

void skipWhiteSpace(ParamScanner& s) {
  while (isWhiteSpace(s.lookahead)) s.lookahead = s.reader.nextByte();
}

bool scanFullNumber(ParamScanner& s) {
  skipWhiteSpace(s);
  if (s.lookahead == ',') {
    s.lookahead = s.reader.nextByte();
    skipWhiteSpace(s);
  }
  NumberText text;
  auto take = [&] {
    text.add(static_cast<char>(s.lookahead));
    s.lookahead = s.reader.nextByte();
  };
  if (s.lookahead == '+' || s.lookahead == '-') take();
  bool point = false;
  while (isDigit(s.lookahead) || (s.lookahead == '.' && !point)) {
    if (s.lookahead == '.') point = true;
    take();
  }
  if (text.length() == 0) return false;
  s.lastNumber = text.value();
  return true;
}

}  // namespace

double convertNumberText(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string_view body = text.substr(i);
  if (body.empty()) return 0;
  int points = 0;
  int digits = 0;
  for (char c : body) {
    if (c == '.')
      ++points;
    else if (c >= '0' && c <= '9')
      ++digits;
    else
      return 0;  // a second sign
  }
  if (points > 1 || digits == 0) return 0;
  double value = 0;
  auto [ptr, ec] =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != body.data() + body.size()) return 0;
  return negative ? -value : value;
}

double NumberText::value() const {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (signInside_ || points_ > 1 || digits_ == 0) return 0;
  if (mantissa_ > kExactLimit || fractionDigits_ > 22)
    return convertNumberText(std::string_view(text_, length_));
  // Both operands are exact doubles, so the one rounding is the division's.
  double v = static_cast<double>(mantissa_);
  if (fractionDigits_ > 0) v /= kPowersOfTen[fractionDigits_];
  return negative_ ? -v : v;
}

namespace {

// A run of number bytes short enough for its digits to stay below 2^53.
constexpr size_t kQuickRun = 15;

bool isDigitByte(uint8_t b) { return static_cast<uint8_t>(b - '0') < 10; }

// The run that starts with the byte in hand, when it is an optional sign,
// digits and at most one point, short, and ends inside the block in hand:
// converted where it lies, as NumberText converts it.  False leaves
// everything as it was.
bool scanQuickNumber(ParamScanner& s) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t available = 0;
  const uint8_t* const rest = s.reader.unread(available);
  const uint8_t* const end = rest + std::min(available, kQuickRun - 1);
  const uint8_t* p = rest;
  const auto first = static_cast<uint8_t>(s.lookahead);
  uint64_t mantissa = 0;
  int digits = 0;
  int fractionDigits = 0;
  bool point = first == '.';
  if (isDigitByte(first)) {
    mantissa = first - '0';
    digits = 1;
  }
  for (; !point && p < end && isDigitByte(*p); ++p, ++digits) mantissa = mantissa * 10 + (*p - '0');
  if (!point && p < end && *p == '.') {
    point = true;
    ++p;
  }
  if (point) {
    for (; p < end && isDigitByte(*p); ++p, ++fractionDigits) mantissa = mantissa * 10 + (*p - '0');
    digits += fractionDigits;
  }
  // The run goes on (past the cut, past the block, or with a second point
  // or a sign inside): read byte by byte.
  if (p == end || isNumberByte(*p)) return false;
  double v = 0;
  if (digits > 0) {
    // Both operands are exact doubles, so the one rounding is the
    // division's; an integer needs none.
    v = static_cast<double>(mantissa);
    if (fractionDigits > 0) v /= kPowersOfTen[fractionDigits];
    if (first == '-') v = -v;
  }
  s.lastNumber = v;
  s.lookahead = *p;
  s.reader.consume(static_cast<size_t>(p - rest) + 1);
  return true;
}

}  // namespace

bool scanNumber(ParamScanner& s) {
  if (s.lookahead == kNoByteHeld) s.lookahead = s.reader.nextByte();
  if (s.fullSyntax) return scanFullNumber(s);
  if (s.lookahead == ',') s.lookahead = s.reader.nextByte();
  while (s.lookahead == ' ') s.lookahead = s.reader.nextByte();
  if (!isNumberByte(s.lookahead)) return false;
  if (scanQuickNumber(s)) return true;
  NumberText text;
  while (isNumberByte(s.lookahead)) {
    text.add(static_cast<char>(s.lookahead));
    s.lookahead = s.reader.nextByte();
  }
  if (text.length() == 0) return false;
  s.lastNumber = text.value();
  return true;
}

double nextNumber(ParamScanner& s) {
  scanNumber(s);
  return s.lastNumber;
}

void skipParameters(ParamScanner& s) {
  if (s.fullSyntax) {
    if (s.lookahead == kNoByteHeld) s.lookahead = s.reader.nextByte();
    while (s.lookahead != kEndOfFile && s.lookahead != kEsc && !isLetter(s.lookahead)) {
      const int16_t b = s.lookahead;
      if (b == '"') s.reader.skipPast('"');
      s.lookahead = s.reader.nextByte();
      if (b == ';') return;
    }
    return;
  }
  while (isNumberByte(s.lookahead) || s.lookahead == ';' || s.lookahead == kNoByteHeld) {
    s.lookahead = s.reader.nextByte();
  }
}

}  // namespace qorda

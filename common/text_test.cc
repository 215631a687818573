/*
 * Fixes the results of the text and number helpers, mostly at their edges: where reading stops,
 * what gives 0, and how signs and long numbers are padded.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(HexDigitValue, BothCasesAndNothingElse) {
  static_assert(hexDigitValue('F') == 15);  // usable where the build checks data
  EXPECT_EQ(0, hexDigitValue('0'));
  EXPECT_EQ(9, hexDigitValue('9'));
  EXPECT_EQ(10, hexDigitValue('a'));
  EXPECT_EQ(15, hexDigitValue('f'));
  EXPECT_EQ(10, hexDigitValue('A'));
  EXPECT_EQ(-1, hexDigitValue('G'));
  EXPECT_EQ(-1, hexDigitValue('g'));
  // "/", ":" and "@" are the ASCII neighbours of "0", "9" and "A", where a range check off by one
  // would show.
  EXPECT_EQ(-1, hexDigitValue('/'));
  EXPECT_EQ(-1, hexDigitValue(':'));
  EXPECT_EQ(-1, hexDigitValue('@'));
}

TEST(ParseInt, ReadsDecimalAndHexAndStopsAtOtherText) {
  EXPECT_EQ(26, parseInt("$1A"));
  EXPECT_EQ(26, parseInt("$1a"));
  EXPECT_EQ(0, parseInt("$"));
  EXPECT_EQ(-12, parseInt("-12abc"));
  EXPECT_EQ(12, parseInt("12.7"));
  EXPECT_EQ(0, parseInt("abc"));
  EXPECT_EQ(0, parseInt("-"));
  EXPECT_EQ(0, parseInt(""));
  EXPECT_EQ(0, parseInt(" 3"));  // no blank is skipped
  // All 32 bits set, taken as a signed number.
  EXPECT_EQ(-1, parseInt("$FFFFFFFF"));
  EXPECT_EQ(0x23456789, parseInt("$123456789"));  // only the last 8 digits count
  EXPECT_EQ(0, parseInt("99999999999"));          // out of range
  // Written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(-2147483647 - 1, parseInt("-2147483648"));
}

TEST(ParseReal, ReadsPointsButNoExponentOrSecondPoint) {
  EXPECT_EQ(16, parseReal("$10"));
  EXPECT_EQ(-2.5, parseReal("-2.5mm"));
  EXPECT_EQ(0, parseReal("1.2.3"));
  // Reading stops at the "e", which leaves 1.
  EXPECT_EQ(1, parseReal("1e3"));
  EXPECT_EQ(0.5, parseReal(".5"));
  EXPECT_EQ(5, parseReal("5."));
  EXPECT_EQ(0, parseReal("."));
  EXPECT_EQ(0, parseReal("-"));
  // "+" is neither a sign nor a digit here, so no digit is read.
  EXPECT_EQ(0, parseReal("+5"));
  EXPECT_EQ(4294967296.0, parseReal("$100000000"));  // every hex digit keeps its value
}

TEST(ZeroPadAndClock, PadWithZerosAndKeepTheSign) {
  EXPECT_EQ("007", zeroPad(7, 3));
  EXPECT_EQ("1234", zeroPad(1234, 3));
  EXPECT_EQ("0-5", zeroPad(-5, 3));
  EXPECT_EQ("01:02:05", clockText(3725));
  EXPECT_EQ("00:00:00", clockText(0));
  EXPECT_EQ("100:00:00", clockText(360000));
}

TEST(UpperAscii, TouchesOnlyAsciiLetters) {
  EXPECT_EQ("B:PLOT.PRN", upperAscii("b:plot.prn"));
  // 82h A0h is one Shift-JIS character; neither byte lies in "a" to "z", so only the last letter
  // changes.
  EXPECT_EQ("\x82\xa0Z", upperAscii("\x82\xa0z"));
}

}  // namespace
}  // namespace qorda

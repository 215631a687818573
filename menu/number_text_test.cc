/*
 * Pins down the number formats the menu writes and the rule that a text converts as a whole or
 * gives zero.
 */
#include "menu/number_text.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

// Negative zero must lose its sign, or a set file could hold "-0.00".
TEST(NumberTextTest, FixedText) {
  EXPECT_EQ("0.00", fixedText(0, 2));
  EXPECT_EQ("0.00", fixedText(-0.0, 2));
  EXPECT_EQ("-12.50", fixedText(-12.5, 2));
  EXPECT_EQ("100.000", fixedText(100, 3));
  EXPECT_EQ("77.4", fixedText(77.4, 1));
}

TEST(NumberTextTest, HexText) {
  EXPECT_EQ("FFFFFFFF", hexText(0xFFFFFFFF, 8));
  EXPECT_EQ("0000F0F0", hexText(0xF0F0, 8));
  EXPECT_EQ("0", hexText(0, 1));
  EXPECT_EQ("A", hexText(10, 1));
}

// "-2147483648" gives 0 because the magnitude is checked before the sign is applied. "$FFFFFFFF"
// gives -1, its 32 bits being taken as two's complement. A sign must stand before "$", so "$-1"
// fails.
TEST(NumberTextTest, TextToIntTakesTheWholeText) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12", 12},        {"  -7", -7},
      {"+5", 5},         {"12 ", 0},
      {"1x", 0},         {"", 0},
      {"-", 0},          {"$1F", 31},
      {"$1f", 31},       {"$", 0},
      {"$-1", 0},        {"$FFFFFFFF", -1},
      {"$123456789", 0}, {"2147483647", 2147483647},
      {"2147483648", 0}, {"-2147483648", 0},
      {"1.5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, textToInt(c.text)) << '"' << c.text << '"';
}

// "inf", "nan" and "+-1" are stopped by the check that a digit or point follows the sign; "1.2.3"
// and "5 " fail because characters are left over.
TEST(NumberTextTest, TextToRealTakesTheWholeText) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"150.000", 150}, {" -2.5", -2.5}, {"+1", 1},    {".5", 0.5}, {"1e3", 1000},
      {"-", 0},         {"", 0},         {"1.2.3", 0}, {"5 ", 0},   {"inf", 0},
      {"nan", 0},       {"+-1", 0},      {"$10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, textToReal(c.text)) << '"' << c.text << '"';
}

}  // namespace
}  // namespace qorda

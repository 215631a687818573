#include "platform/menu_terminal.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(MenuTerminalTextTest, ShiftJisBecomesUtf8AndAsciiStaysAsItIs) {
  // "\" and "~" are the ASCII characters, not yen and overline.
  EXPECT_EQ("\x1b[2;3H~/a\\b", menuTextToTerminal("\x1b[2;3H~/a\\b", true));
  EXPECT_EQ("\xe3\x81\x82", menuTextToTerminal("\x82\xa0", true));
  // A trail byte 5Ch belongs to its character.
  EXPECT_EQ("\xe3\x82\xbd", menuTextToTerminal("\x83\x5c", true));
  EXPECT_EQ("\xef\xbd\xb1", menuTextToTerminal("\xb1", true));
  // The NEC special characters of the PC's code page.
  EXPECT_EQ("\xe2\x91\xa0", menuTextToTerminal("\x87\x40", true));
  EXPECT_EQ("\x82\xa0", menuTextToTerminal("\x82\xa0", false));
}

TEST(MenuTerminalTextTest, TypedCharactersToShiftJis) {
  EXPECT_EQ("\x82\xa0", utf8CharToSjis("\xe3\x81\x82"));
  EXPECT_EQ("", utf8CharToSjis("\xf0\x9f\x98\x80"));
}

}  // namespace
}  // namespace qorda

/*
 * Checks the `utf8` flag of sjisToTerminal on strings alone, with no terminal opened: true
 * converts to UTF-8, false gives back the wave dash's own two bytes.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(Terminal, AUtf8TerminalGetsDoubleByteTextConvertedAndAsciiAlone) {
  EXPECT_EQ(
      "i=1\xe3\x80\x9c"
      "8",
      sjisToTerminal("i=1\x81\x60"
                     "8",
                     true));  // the wave dash
  EXPECT_EQ("C:\\~x", sjisToTerminal("C:\\~x", true));
  EXPECT_EQ("\xef\xbd\xb1", sjisToTerminal("\xb1", true));  // half-width katakana a
}

TEST(Terminal, OtherLocalesPassBytesUnchanged) {
  EXPECT_EQ("\x81\x60", sjisToTerminal("\x81\x60", false));
}

}  // namespace
}  // namespace qorda

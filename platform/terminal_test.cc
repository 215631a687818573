#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qorda {
namespace {

class Utf8Locale : public ::testing::Test {
 protected:
  void SetUp() override { setenv("LC_ALL", "C.UTF-8", 1); }
  void TearDown() override { unsetenv("LC_ALL"); }
};

TEST_F(Utf8Locale, ConvertsDoubleByteTextAndLeavesAsciiAlone) {
  EXPECT_EQ(
      "i=1\xe3\x80\x9c"
      "8",
      sjisToTerminal("i=1\x81\x60"
                     "8"));  // the wave dash
  EXPECT_EQ("C:\\~x", sjisToTerminal("C:\\~x"));
  EXPECT_EQ("\xef\xbd\xb1", sjisToTerminal("\xb1"));  // half-width katakana a
}

TEST(Terminal, OtherLocalesPassBytesUnchanged) {
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ("\x81\x60", sjisToTerminal("\x81\x60"));
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace qorda

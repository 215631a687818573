/*
 * Tests reading from the real process environment, which is changed and put back, and the locale
 * rule on hand-built records.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qorda {
namespace {

TEST(Environment, ReadsTheVariablesOfTheProcess) {
  const char* savedDir = std::getenv("QORDA_DIR");
  // The text is copied because setenv may invalidate what getenv pointed to; savedDir is used
  // afterwards just for whether the variable was set.
  std::string keep = savedDir ? savedDir : "";
  ::setenv("QORDA_DIR", "/opt/qorda", 1);
  ::unsetenv("QORDA_SCREENSHOT");
  Environment env = readEnvironment();
  if (savedDir) {
    ::setenv("QORDA_DIR", keep.c_str(), 1);
  } else {
    ::unsetenv("QORDA_DIR");
  }
  EXPECT_EQ("/opt/qorda", env.qordaDir);
  EXPECT_EQ("", env.screenshot);  // unset reads as empty
}

TEST(Environment, TheFirstLocaleVariableSetDecidesUtf8) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  // In the last case SJIS in lcCtype decides before the UTF-8 in lang is looked at.
  const Case cases[] = {
      {"", "", "", false},          {"", "", "ja_JP.UTF-8", true},
      {"", "", "en_US.utf8", true}, {"C", "", "ja_JP.UTF-8", false},  // LC_ALL wins over LANG
      {"", "C.UTF-8", "C", true},   {"", "ja_JP.SJIS", "C.UTF-8", false},
  };
  for (const Case& c : cases) {
    Environment env;
    env.lcAll = c.lcAll;
    env.lcCtype = c.lcCtype;
    env.lang = c.lang;
    EXPECT_EQ(c.utf8, terminalIsUtf8(env)) << c.lcAll << "|" << c.lcCtype << "|" << c.lang;
  }
}

}  // namespace
}  // namespace qorda

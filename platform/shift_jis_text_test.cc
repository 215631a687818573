/*
 * Checks both directions byte for byte, with the non-ASCII text spelled in hex escapes so that the
 * encoding of the source file plays no part. Shift-JIS to UTF-8 runs through a table of cases, the
 * way back through single expectations.
 */
#include "platform/shift_jis_text.h"

#include <gtest/gtest.h>

namespace qorda {
namespace {

TEST(ShiftJisText, ToUtf8) {
  struct Case {
    const char* sjis;
    const char* utf8;
    const char* why;
  };
  const Case cases[] = {
      {"\x1b[2;3H~/a\\b", "\x1b[2;3H~/a\\b", "ASCII stays ASCII: no yen sign, no overline"},
      {"\x82\xa0", "\xe3\x81\x82", "hiragana a"},
      {"\x83\x5c", "\xe3\x82\xbd", "a trail byte 5Ch belongs to its character"},
      {"\xb1", "\xef\xbd\xb1", "half-width katakana a"},
      {"i=1\x81\x60"
       "8",
       "i=1\xe3\x80\x9c"
       "8",
       "the wave dash of the usage text: the JIS form"},
      {"\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca",
       "\xe2\x80\x96\xe2\x88\x92\xc2\xa2\xc2\xa3\xc2\xac",
       "the other characters the two tables map differently: the JIS forms"},
      {"\x87\x40", "\xe2\x91\xa0", "an NEC special character, from the PC's code page"},
      {"\x85\x40z", "\x85@z", "an unassigned pair: the lead byte passes, the trail is ASCII"},
      {"\x82", "\x82", "a lead byte at the end passes"},
      {"\x80\xa0\xfd", "\x80\xa0\xfd", "bytes of no character pass"},
  };
  // The converted side is a std::string, so this compares the characters and not the pointers.
  for (const Case& c : cases) EXPECT_EQ(c.utf8, sjisToUtf8(c.sjis)) << c.why;
}

TEST(ShiftJisText, FromUtf8) {
  EXPECT_EQ("\x82\xa0", utf8ToSjis("\xe3\x81\x82"));
  EXPECT_EQ("C:\\~x", utf8ToSjis("C:\\~x"));
  // Both forms of the wave dash are typed as 8160h.
  EXPECT_EQ("\x81\x60\x81\x60", utf8ToSjis("\xe3\x80\x9c\xef\xbd\x9e"));
  // The JIS table has no U+2460, so the answer comes from the code page.
  EXPECT_EQ("\x87\x40", utf8ToSjis("\xe2\x91\xa0"));
  // Shift-JIS has no emoji: dropped, the rest kept.
  EXPECT_EQ("", utf8ToSjis("\xf0\x9f\x98\x80"));
  // The lead byte F0h makes the emoji four bytes long; skipping exactly those leaves E3h to start
  // the next character.
  EXPECT_EQ("a\x82\xa0", utf8ToSjis("a\xf0\x9f\x98\x80\xe3\x81\x82"));
}

}  // namespace
}  // namespace qorda

/*
 * Checks the stroke font from character code to record index to stroke bytes. Known codes pin the
 * index mapping, and a few records are compared byte for byte. A sweep over the whole table then
 * holds each record to its zero padding and grid limits.
 */
#include "print/interp/stroke_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorda {
namespace {

// From 0x7F on the expected index is code - 65, not code - 32, so 0x7F gives 62, the record of
// 0x5E.
TEST(StrokeFont, CodesToRecords) {
  struct Case {
    int code, index;
  };
  const Case cases[] = {
      {0x20, 0},   {0x41, 33},  {0x7E, 94}, {0x7F, 62}, {0x80, 63}, {0x9F, 94}, {0xA0, 95},
      {0xB1, 112}, {0xDF, 158}, {0x00, -1}, {0x1F, -1}, {0xE0, -1}, {0xFF, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.index, glyphIndex(static_cast<uint8_t>(c.code))) << c.code;
}

// Stops at the first zero, so bytes behind the terminator go uncompared here; the sweep below
// checks them.
std::vector<uint8_t> strokes(int code) {
  GlyphRecord r = glyphRecord(glyphIndex(static_cast<uint8_t>(code)));
  std::vector<uint8_t> out;
  for (uint8_t b : r) {
    if (b == 0) break;
    out.push_back(b);
  }
  return out;
}

TEST(StrokeFont, TellingRecordsAreExact) {
  struct Case {
    int code;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {0x41, {0xD2, 0xEC, 0x1A, 0xEA}},
      {0x48, {0x92, 0x62, 0xDC, 0x17, 0xD7}},
      {0x30, {0x22, 0xC2, 0xE4, 0xEA, 0xCC, 0xAC, 0x8A, 0x84, 0xA2, 0x53}},
      {0x67, {0x67, 0xD6, 0x96, 0x87, 0x8B, 0x9C, 0xDC, 0xEB, 0x66, 0xEE, 0xDF, 0x9F, 0x9F, 0x8E}},
      {0x25, {0xE2, 0x03, 0x85, 0xA5, 0xA5, 0xA3, 0x83, 0x6B, 0xE9, 0xC9, 0xCB, 0xEB}},
      {0xA1, {0x2C, 0xBC, 0xCB, 0xCA, 0xB9, 0xA9, 0x9A, 0x9A, 0x9B, 0xAC}},
      {0xB1, {0x02, 0xE2, 0xE3, 0xC6, 0x24, 0xB5, 0xB8, 0x9C}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, strokes(c.code)) << c.code;
}

TEST(StrokeFont, EveryRecordKeepsToTheGridMetrics) {
  for (int k = 0; k < static_cast<int>(kGlyphCount); ++k) {
    // Inverse of the index mapping: k = 112 gives 0xA0 + 17 = 0xB1.
    const int code = k < 95 ? 0x20 + k : 0xA0 + (k - 95);
    GlyphRecord r = glyphRecord(k);
    size_t end = 0;
    while (end < r.size() && r[end] != 0) ++end;
    ASSERT_LT(end, r.size()) << "no terminator in " << code;
    for (size_t i = end; i < r.size(); ++i) EXPECT_EQ(0, r[i]) << code;
    const bool blank = code == 0x20 || code == 0x60 || code == 0xA0;
    EXPECT_EQ(blank, end == 0) << code;
    const bool capital = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
    // Listed characters may reach rows 13 to 15; codes from 0xA0 on never match.
    const bool descends =
        std::string("gjpqy,;_$()[]{}|").find(static_cast<char>(code)) != std::string::npos;
    for (size_t i = 0; i < end; ++i) {
      // Bit 7 is masked off: 0xD2 is column 5, row 2.
      const int column = (r[i] >> 4) & 7;
      const int row = r[i] & 0x0F;
      EXPECT_LE(column, 6) << code;
      if (capital) {
        EXPECT_GE(row, 2) << code;
        EXPECT_LE(row, 12) << code;
      } else if (!descends) {
        EXPECT_LE(row, 12) << code;
      }
    }
  }
}

}  // namespace
}  // namespace qorda

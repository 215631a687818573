/*
 * Compares the exact bytes sent to a recording output, and the codes read from scripted keys, with
 * fixed tables. The screens here have no windowSize, so size checks do nothing and readCommandKey
 * goes straight to reading bytes.
 */
#include "menu/menu_screen.h"

#include <gtest/gtest.h>

#include "testing/fakes.h"

namespace qorda {
namespace {

using testing::RecordingOutput;
using testing::ScriptedKeys;

// 12h is bit 4, reverse, plus colour 2, hence "7;32". F1h sets all four style bits and shows their
// order, lowest bit first. 00h and FFFFh give the same sequence by different paths: an empty list
// of codes, and the early return.
TEST(MenuScreenTest, AttributeSequences) {
  struct Case {
    uint16_t attribute;
    const char* sequence;
  } cases[] = {
      {0x07, "\x1b[37m"},         {0x06, "\x1b[33m"},        {0x12, "\x1b[7;32m"},
      {0x47, "\x1b[4;37m"},       {0x46, "\x1b[4;33m"},      {0x00, "\x1b[m"},
      {0xFFFF, "\x1b[m"},         {0x08, "\x1b[40m"},        {0x0F, "\x1b[47m"},
      {0xF1, "\x1b[7;5;4;1;34m"}, {0x107, "\x1b[m\x1b[37m"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sequence, attributeSequence(c.attribute)) << c.attribute;
}

// gotoXY takes the column first but the sequence puts the row first, so (1, 24) must come out as
// 24;1.
TEST(MenuScreenTest, PlacementAndTitle) {
  ScriptedKeys keys;
  Keyboard keyboard(keys);
  RecordingOutput console;
  MenuScreen screen(console, keyboard);
  gotoXY(screen, 1, 24);
  clearToEndOfLine(screen);
  showTitle(screen);
  EXPECT_EQ("\x1b[24;1H\x1b[0K\x1b[2J\x1b[HQORDA Menu system ver0.03", console.text);
}

// Extended keys begin with a zero byte, so their strings are built with an explicit length;
// without it they would end before the first byte.
TEST(MenuScreenTest, ReadCommandKey) {
  struct Case {
    const char* comment;
    std::string bytes;
    uint8_t key, key2;
  } cases[] = {
      {"a letter", "a", 'a', 0},
      {"a Shift-JIS character in one read", "\x82\xa0", 0x82, 0xA0},
      {"half-width katakana is one byte", "\xb1", 0xB1, 0},
      {"cursor up, PC/AT code", std::string("\0\x48", 2), 5, 0},
      {"cursor up, PC-9801 code", std::string("\0\x3a", 2), 5, 0},
      {"Ctrl-E is up too", "\x05", 5, 0},
      {"cursor down", std::string("\0\x50", 2), 24, 0},
      {"cursor left", std::string("\0\x3b", 2), 19, 0},
      {"cursor right", std::string("\0\x4d", 2), 4, 0},
      {"Ctrl+left", std::string("\0\x73", 2), 1, 0},
      {"Ctrl+right", std::string("\0\x74", 2), 6, 0},
      {"Shift+Tab", std::string("\0\x0f", 2), 21, 0},
      {"INS", std::string("\0\x38", 2), 14, 0},
      {"DEL", std::string("\0\x53", 2), 7, 0},
      {"ROLL UP", std::string("\0\x36", 2), 18, 0},
      {"Page Down", std::string("\0\x51", 2), 3, 0},
      {"End is help", std::string("\0\x4f", 2), 22, 0},
      {"HOME CLR is recall", std::string("\0\x3e", 2), 12, 0},
      {"a function key is nothing", std::string("\0\x44", 2), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    // Fresh keys and keyboard for each row, so that no unread byte reaches the next one.
    ScriptedKeys keys(c.bytes);
    Keyboard keyboard(keys);
    RecordingOutput console;
    MenuScreen screen(console, keyboard);
    // A stale value, so the rows expecting 0 show that the read resets `key2`.
    screen.key2 = 0x99;
    readCommandKey(screen);
    EXPECT_EQ(c.key, screen.key);
    EXPECT_EQ(c.key2, screen.key2);
  }
}

}  // namespace
}  // namespace qorda

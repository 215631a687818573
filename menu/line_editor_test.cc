#include "menu/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/fakes.h"
#include "testing/screen_model.h"

namespace qorda {
namespace {

using testing::RecordingOutput;
using testing::ScreenModel;
using testing::ScriptedKeys;

constexpr int kColumn = 11;  // the window's first cell
constexpr int kRow = 3;

const std::string kA = "\x82\xa0";  // a double-byte character
const std::string kEnd =
    "\x11"
    "D";                               // Ctrl-Q D
const std::string kHome = "\x11\x13";  // Ctrl-Q Ctrl-S
const std::string kLeft = "\x13";
const std::string kRight = "\x04";
const std::string kEsc = "\x1b";
const std::string kEnter = "\r";

struct Edit {
  std::string buffer;
  bool changed = false;
  uint8_t key = 0;
  std::string window;  // what the window shows at the end
  int cursor = 0;      // the cursor's cell in the window (1 = first) before the ending key
  int helpCalls = 0;
};

// Runs editLine over `text` in a window of `width` cells with the keys.
Edit edit(const std::string& text, const std::string& keys, int width, int maxLength = 255,
          uint8_t initial = 0, EditHooks hooks = {}) {
  ScriptedKeys script(keys);
  Keyboard keyboard(script);
  RecordingOutput console;
  MenuScreen screen(console, keyboard);
  screen.key = initial;
  Edit result;
  result.buffer = text;
  auto help = hooks.help;
  hooks.help = [&](bool on) {
    if (on) ++result.helpCalls;
    help(on);
  };
  // The cursor as it stood before the ending key: the editor places it
  // there on every pass.
  ScreenModel model;
  size_t fed = 0;
  int cursor = 0;
  hooks.idle = [&] {
    model.feed(std::string_view(console.text).substr(fed));
    fed = console.text.size();
    cursor = model.column - kColumn + 1;
  };
  editLine(screen, result.buffer, kColumn, kRow, width, 1, 1, maxLength, hooks);
  model.feed(std::string_view(console.text).substr(fed));
  result.changed = screen.editChanged;
  result.key = screen.key;
  result.window = model.text(kRow, kColumn, width);
  result.cursor = cursor;
  return result;
}

TEST(ByteKindTest, DoubleByteCharactersAreFoundFromTheStart) {
  // 8Ah is both a lead and a trail byte.
  std::string text =
      "a\x8a\x8a\x8a\x8a"
      "b";
  EXPECT_EQ(0, byteKind(text, 1));
  EXPECT_EQ(1, byteKind(text, 2));
  EXPECT_EQ(-1, byteKind(text, 3));
  EXPECT_EQ(1, byteKind(text, 4));
  EXPECT_EQ(-1, byteKind(text, 5));
  EXPECT_EQ(0, byteKind(text, 6));
  EXPECT_EQ(0, byteKind(text, 7));  // the end of the text
  EXPECT_EQ(-1, byteKind(kA, 2));
}

TEST(CharClassTest, Classes) {
  EXPECT_EQ(0, charClass(' '));
  EXPECT_EQ(0, charClass(','));
  EXPECT_EQ(0, charClass('/'));
  EXPECT_EQ(0, charClass(0));
  EXPECT_EQ(1, charClass('7'));
  EXPECT_EQ(2, charClass('q'));
  EXPECT_EQ(3, charClass(0xB1));
  EXPECT_EQ(4, charClass(0x82));
  EXPECT_NE(charClass('.'), charClass('-'));
}

TEST(BufferPrimitivesTest, InsertDeleteAndSlicesKeepCharactersWhole) {
  std::string text = "x" + kA + "y";
  std::string t = text;
  insertAt(t, 3, "z");  // inside the double-byte character: both halves blank
  EXPECT_EQ("x z y", t);
  t = text;
  insertAt(t, 9, "z");  // past the end: appended
  EXPECT_EQ(text + "z", t);
  t = text;
  deleteAt(t, 2, 2);
  EXPECT_EQ("xy", t);
  t = text;
  deleteAt(t, 2, 1);  // half a character removed: the other half is blanked
  EXPECT_EQ("x y", t);
  t = text;
  deleteAt(t, 3, 5);  // from a second byte to past the end
  EXPECT_EQ("x ", t);
  t = text;
  deleteAt(t, 5, 1);  // past the end: nothing
  EXPECT_EQ(text, t);

  EXPECT_EQ("x" + kA + "y  ", displaySlice(text, 1, 6));
  EXPECT_EQ(" y", displaySlice(text, 3, 2));  // left edge on a second byte
  EXPECT_EQ("x ", displaySlice(text, 1, 2));  // right edge on a first byte
  EXPECT_EQ("   ", displaySlice(text, 9, 3));
  EXPECT_EQ(255u, displaySlice(text, 1, 300).size());
}

TEST(EditLineTest, EndShowsTheLastBytesOfALongText) {
  // Width 9 and 12 bytes: End shows bytes 4 to 12, the cursor after the
  // window; Cursor left then leaves the window where it is.
  Edit e = edit("abcdefghijkl", kEnd + kEnter, 9);
  EXPECT_EQ("defghijkl", e.window);
  EXPECT_EQ(10, e.cursor);
  e = edit("abcdefghijkl", kEnd + kLeft + kEnter, 9);
  EXPECT_EQ("defghijkl", e.window);
  EXPECT_EQ(9, e.cursor);
  e = edit("abcdefghijkl", kEnd + "\x11s" + kEnter, 9);  // Ctrl-Q S: home
  EXPECT_EQ("abcdefghi", e.window);
  EXPECT_EQ(1, e.cursor);
  EXPECT_FALSE(e.changed);
}

TEST(EditLineTest, EditingCommands) {
  struct Case {
    const char* comment;
    std::string text, keys;
    int maxLength;
    std::string result;
    bool changed;
  } cases[] = {
      {"typing inserts at the cursor", "bc", "a" + kEnter, 255, "abc", true},
      {"typing after a move", "ac", kRight + "b" + kEnter, 255, "abc", true},
      {"a full buffer drops a typed byte", "abc", "x" + kEnter, 3, "abc", false},
      {"a double-byte character that does not fit is dropped", "abc", kA + kEnter, 4, "abc", false},
      {"a double-byte character is inserted whole", "ab", kRight + kA + kEnter, 4, "a" + kA + "b",
       true},
      {"cursor right over a double-byte character moves two bytes", kA + "b", kRight + "x" + kEnter,
       255, kA + "xb", true},
      {"cursor left from behind it lands on its first byte", kA + "b",
       kRight + kLeft + "x" + kEnter, 255, "x" + kA + "b", true},
      {"delete removes both bytes", "a" + kA + "b", kRight + "\x07" + kEnter, 255, "ab", true},
      {"backspace removes the character before the cursor", "a" + kA + "b",
       kRight + kRight + "\x08" + kEnter, 255, "ab", true},
      {"backspace at the start changes nothing", "ab", "\x08" + kEnter, 255, "ab", false},
      {"delete at the end changes nothing", "ab", kEnd + "\x07" + kEnter, 255, "ab", false},
      {"word right from a stops at c", "ab,cd",
       "\x06"
       "X" +
           kEnter,
       255, "ab,Xcd", true},
      {"word right from b stops at c", "ab,cd",
       kRight +
           "\x06"
           "X" +
           kEnter,
       255, "ab,Xcd", true},
      {"word left from c passes the comma", "ab,cd",
       kRight + kRight + kRight +
           "\x01"
           "X" +
           kEnter,
       255, "Xab,cd", true},
      {"Ctrl-Q S goes home", "abc",
       kEnd +
           "\x11S"
           "X" +
           kEnter,
       255, "Xabc", true},
      {"Ctrl-Q X is dropped", "abc", "\x11X" + kEnter, 255, "abc", false},
      {"Ctrl-Q then a digit is dropped", "abc",
       "\x11"
       "5" +
           kEnter,
       255, "abc", false},
      {"Ctrl-Q D goes to the end", "abc",
       "\x11"
       "d"
       "X" +
           kEnter,
       255, "abcX", true},
      {"ESC cancels", "abc", "xyz" + kEsc, 255, "xyzabc", false},
      {"tab ends and keeps the change", "abc", "x\t", 255, "xabc", true},
      {"up ends and keeps the change", "abc", "x\x05", 255, "xabc", true},
      {"down ends", "abc", "x\x18", 255, "xabc", true},
      {"back-tab ends", "abc", "x\x15", 255, "xabc", true},
      {"an unknown key does nothing", "abc", std::string("\x0e\x7f", 2) + kEnter, 255, "abc",
       false},
      {"half-width katakana is one byte", "a", "\xb1" + kEnter, 2,
       "\xb1"
       "a",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Edit e = edit(c.text, c.keys, 12, c.maxLength);
    EXPECT_EQ(c.result, e.buffer);
    EXPECT_EQ(c.changed, e.changed);
  }
}

TEST(EditLineTest, TheEndingKeyIsLeftInKey) {
  EXPECT_EQ(27, edit("a", kEsc, 5).key);
  EXPECT_EQ(13, edit("a", kEnter, 5).key);
  EXPECT_EQ(24, edit("a", "\x18", 5).key);
}

TEST(EditLineTest, PollsThatFindNoKeySendNothing) {
  ScriptedKeys script;
  script.push('a');
  script.push(kKeyEscape, 50);  // fifty polls without a key first
  Keyboard keyboard(script);
  RecordingOutput console;
  MenuScreen screen(console, keyboard);
  std::string buffer = "xy";
  std::vector<size_t> sizes;
  EditHooks hooks;
  hooks.idle = [&] { sizes.push_back(console.text.size()); };
  editLine(screen, buffer, kColumn, kRow, 8, 1, 1, 255, hooks);
  ASSERT_GE(sizes.size(), 50u);
  // After the key, and the cursor placed behind it, not a byte more.
  EXPECT_EQ(sizes[1], sizes.back());
  // The cursor did go behind the typed character.
  ScreenModel model;
  model.feed(console.text.substr(0, sizes[1]));
  EXPECT_EQ(kColumn + 1, model.column);
  EXPECT_EQ("axy", buffer.substr(0, 3));
}

TEST(EditLineTest, AnInitialCommandIsPerformedFirst) {
  // 4 (right): typing then goes after the first character.
  EXPECT_EQ("1x.000", edit("1.000", "x" + kEnter, 8, 20, kKeyRight).buffer);
  // The Enter that opened the edit is not taken as a command.
  Edit e = edit("ab", "x" + kEnter, 8, 20, kKeyEnter);
  EXPECT_EQ("xab", e.buffer);
}

TEST(EditLineTest, WindowEdgesOnDoubleByteCharactersShowBlanks) {
  // Width 4 over "abc" and a double-byte character: its first byte falls in
  // the last cell.
  Edit e = edit("abc" + kA + "def", kEnter, 4);
  EXPECT_EQ("abc ", e.window);
  // Scrolled so that the window starts on a second byte: first cell blank.
  e = edit("a" + kA + "defgh", kEnd + kEnter, 6);
  EXPECT_EQ(" defgh", e.window);
}

TEST(EditLineTest, ScrollsRightToKeepTheCursorInTheWindow) {
  Edit e = edit("abcdef", kRight + kRight + kRight + kRight + kEnter, 4);
  EXPECT_EQ("bcde", e.window);
  EXPECT_EQ(4, e.cursor);
  // A double-byte character under the cursor needs both cells.
  e = edit("abc" + kA + "d", kRight + kRight + kRight + kEnter, 4);
  EXPECT_EQ("bc" + kA, e.window);
  EXPECT_EQ(3, e.cursor);
}

TEST(EditLineTest, Hooks) {
  EditHooks hooks;
  hooks.recall = [] { return std::string("recalled"); };
  Edit e = edit("abc", "\x0c" + kEnter, 12, 255, 0, hooks);
  EXPECT_EQ("recalled", e.buffer);
  e = edit("abc", "\x16\x16" + kEnter, 12, 255, 0, hooks);
  EXPECT_EQ(2, e.helpCalls);
  // The default recall gives nothing: the text stays.
  EXPECT_EQ("abc", edit("abc", "\x0c" + kEnter, 12).buffer);
}

}  // namespace
}  // namespace qorda

/*
 * Drives the field kinds with scripted keys and a console that records what the screen sends.
 * Conversions between value and text are checked on the fields alone; drawing and editing are
 * checked either on the exact bytes recorded or on a screen model that replays them into cells and
 * attributes. Keys are queued before an edit starts, since the edit runs until an ending key
 * arrives.
 */
#include "menu/input_field.h"

#include <gtest/gtest.h>

#include "testing/fakes.h"
#include "testing/screen_model.h"

namespace qorda {
namespace {

using testing::RecordingOutput;
using testing::ScreenModel;
using testing::ScriptedKeys;

const std::string kA = "\x82\xa0";

class InputFieldTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so keys and console must stand before the
  // keyboard and the screen that use them.
  InputFieldTest() : keyboard(keys), screen(console, keyboard) {}
  ScreenModel shown() {
    ScreenModel model;
    // Replays the whole recording each time; once console.text is cleared, what was drawn before
    // is gone from the model too.
    model.feed(console.text);
    return model;
  }
  ScriptedKeys keys;
  Keyboard keyboard;
  RecordingOutput console;
  MenuScreen screen;
};

TEST_F(InputFieldTest, Alignment) {
  struct Case {
    std::string text;
    int width;
    Alignment alignment;
    std::string shown;
  } cases[] = {
      {"ab", 5, Alignment::kLeft, "ab   "},
      {"abcdef", 4, Alignment::kLeft, "abcd"},
      {"abc" + kA, 4, Alignment::kLeft, "abc "},  // first byte in the last cell
      {"ab", 5, Alignment::kRight, "   ab"},
      {"abcdef", 4, Alignment::kRight, "cdef"},
      {"a" + kA + "bcd", 4, Alignment::kRight, " bcd"},  // second byte in the first cell
      {"ab", 5, Alignment::kCentred, " ab  "},
      {"ab", 6, Alignment::kCentred, "  ab  "},
      {"abcdef", 4, Alignment::kCentred, "abcd"},
      {"abcd", 4, Alignment::kCentred, "abcd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, alignedText(c.text, c.width, c.alignment)) << c.text;
}

TEST_F(InputFieldTest, KindsTurnValuesIntoTextAndBack) {
  RealField real(screen);
  real.setReal(100);
  EXPECT_EQ("100.000", real.getText());
  real.setWidth(8);
  // "-1000.000" takes nine bytes, so right alignment in eight cells keeps the end and loses the
  // sign.
  real.setReal(-1000);
  EXPECT_EQ("1000.000", real.formattedText());  // the rightmost eight bytes
  real.setText("1.5x");
  EXPECT_EQ(0.0, real.value());

  HexField hex(screen);
  EXPECT_EQ("0", hex.getText());
  hex.setValue(-1);
  EXPECT_EQ("FFFFFFFF", hex.getText());
  hex.setText("FF");
  EXPECT_EQ(255, hex.value());
  hex.setText("-1");  // "$-1" is no number
  EXPECT_EQ(0, hex.value());
  EXPECT_EQ(8, hex.maxLength);

  IntegerField integer(screen);
  // The trailing blank makes this no number: the value becomes 0, not 12.
  integer.setText("12 ");
  EXPECT_EQ(0, integer.value());
  integer.setText("$1F");
  EXPECT_EQ(31, integer.value());
  integer.setValue(-42);
  EXPECT_EQ("-42", integer.getText());
  EXPECT_EQ("       -42", integer.formattedText());

  TextField text(screen);
  text.setText(std::string(300, 'x'));
  EXPECT_EQ(255u, text.getText().size());
  EXPECT_EQ(255, text.maxLength);
}

TEST_F(InputFieldTest, ALongTitleShowsItsFirstCells) {
  TextField title(screen);
  title.setWidth(70);
  // The character's first byte falls in cell 70, the last one, so a blank stands there.
  title.setText(std::string(69, 'a') + kA + "bcdefgh");
  std::string shown = title.formattedText();
  EXPECT_EQ(70u, shown.size());
  EXPECT_EQ(std::string(69, 'a') + " ", shown);
}

TEST_F(InputFieldTest, DrawHighlightAndDone) {
  IntegerField field(screen);
  field.setPos(2, 5);
  field.setWidth(3);
  field.setValue(7);
  field.highlight();  // not shown yet: nothing
  EXPECT_EQ("", console.text);
  field.attribute = field.normalAttr = kAttrWhite;
  field.draw();
  EXPECT_EQ("\x1b[5;2H\x1b[37m  7\x1b[m\x1b[5;2H", console.text);
  field.highlight();
  // The field covers columns 2 to 4 of row 5; column 4 is the cell with the 7.
  EXPECT_EQ("7;32", shown().attribute(5, 4));
  field.unhighlight();
  EXPECT_EQ("37", shown().attribute(5, 4));
  field.done();
  EXPECT_EQ("", shown().line(5));
  EXPECT_FALSE(field.shown);
  // done blanks the cells of a field that was never drawn as well.
  IntegerField other(screen);
  other.setPos(1, 9);
  // Leaves only the bytes of done to compare; its ten blanks are the default width.
  console.text.clear();
  other.done();
  EXPECT_EQ("\x1b[9;1H\x1b[m          \x1b[m", console.text);
}

TEST_F(InputFieldTest, EditTakesTheEditorsText) {
  RealField field(screen);
  field.setPos(44, 4);
  field.setWidth(8);
  field.setReal(100);
  field.edit();  // never drawn: nothing, changed as it was
  EXPECT_FALSE(field.hasChanged());
  EXPECT_EQ("", console.text);

  field.draw();
  // The 5 goes in before "100.000", and the resulting "5100.000" just fills the eight cells.
  for (char c : std::string("5\r")) keys.push(static_cast<unsigned char>(c));
  field.edit();
  EXPECT_TRUE(field.hasChanged());
  // The edit begins in the edit colours; the field is then drawn in its
  // normal ones.
  EXPECT_NE(std::string::npos, console.text.find("\x1b[4;33m"));
  EXPECT_EQ(5100.0, field.value());
  EXPECT_EQ("4;37", shown().attribute(4, 44));
  EXPECT_EQ("5100.000", shown().text(4, 44, 8));

  // ESC keeps the old value.
  for (char c : std::string("9\x1b")) keys.push(static_cast<unsigned char>(c));
  // The flag is still true from the first edit, so this also shows that a cancelled edit resets
  // it.
  field.edit();
  EXPECT_FALSE(field.hasChanged());
  EXPECT_EQ(5100.0, field.value());
}

}  // namespace
}  // namespace qorda

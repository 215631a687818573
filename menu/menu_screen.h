// The menu's screen and keyboard: the escape sequences that place and
// colour text, the title of every screen, and the key reader that turns the
// DOS keyboard's extended keys into one-byte command codes.
#ifndef QORDA_MENU_MENU_SCREEN_H_
#define QORDA_MENU_MENU_SCREEN_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/keys.h"
#include "common/text_output.h"

namespace qorda {

constexpr const char kMenuTitle[] = "QORDA Menu system ver0.03";

// Command codes: the control key that stands for each action.
enum CommandKey : uint8_t {
  kKeyWordLeft = 1,
  kKeyPageDown = 3,
  kKeyRight = 4,
  kKeyUp = 5,
  kKeyWordRight = 6,
  kKeyDelete = 7,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyRecall = 12,
  kKeyEnter = 13,
  kKeyInsert = 14,
  kKeyPrefix = 17,
  kKeyPageUp = 18,
  kKeyLeft = 19,
  kKeyBackTab = 21,
  kKeyHelp = 22,
  kKeyDown = 24,
  kKeyEscape = 27,
};

// Attribute words in use.
constexpr uint16_t kAttrWhite = 0x07;
constexpr uint16_t kAttrYellow = 0x06;
constexpr uint16_t kAttrHighlight = 0x12;
constexpr uint16_t kAttrReset = 0xFFFF;

// The screens are laid out for a terminal of this size.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The one line shown instead of a screen on a smaller terminal.
std::string smallTerminalMessage();

// The text output and keyboard every screen of the menu uses, with the key
// state the screens and the line editor share.
struct MenuScreen {
  MenuScreen(TextOutput& o, Keyboard& k) : output(o), keyboard(k) {}
  TextOutput& output;
  Keyboard& keyboard;
  uint8_t key = 0;   // the last key, a character or a command code (0 = none)
  uint8_t key2 = 0;  // second byte of a double-byte character, else 0
  // The line editor's result: the last edit changed the text and was not
  // cancelled.
  bool editChanged = false;

  // The terminal's size (false: unknown) and whether it changed since the
  // last call.  Without them the size is never looked at.
  std::function<bool(int& columns, int& rows)> windowSize;
  std::function<bool()> takeResize;
  // Everything written since the screen was last cleared: a resize
  // redraws the screen by writing it again.
  std::string drawn;
  // The terminal is smaller than the screens: they are drawn into `drawn`
  // only, and the terminal shows smallTerminalMessage.
  bool tooSmall = false;
  // ESC was pressed on a terminal too small: every key from then on reads
  // as ESC, so that each screen leaves as with ESC and the program ends.
  bool leaving = false;
};

void writeText(MenuScreen& screen, std::string_view text);

// Text from files and the keyboard as the screen shows it: each control
// byte (00h to 1Fh and 7Fh, never part of a double-byte character) becomes
// "?", so a title or a name can neither move the cursor nor send a
// sequence to the terminal, and keeps its width.
std::string visibleText(std::string_view text);

// ESC [2J and ESC [H: a terminal does not home the cursor when it clears.
void clearScreen(MenuScreen& screen);
void clearToEndOfLine(MenuScreen& screen);
// Columns and rows count from 1.
void gotoXY(MenuScreen& screen, int column, int row);

// The escape sequence of an attribute word: bits 4 to 7 reverse, blink,
// underline, highlight; the low four bits a colour; bit 8 a reset first;
// FFFFh the reset alone.
std::string attributeSequence(uint16_t attribute);
void setAttribute(MenuScreen& screen, uint16_t attribute);

// Clears the screen and writes the title, leaving the cursor behind it.
void showTitle(MenuScreen& screen);

// Waits for one key and leaves it in key and key2.  While it waits, a
// terminal that shrinks below the screens' size shows
// smallTerminalMessage instead, and one that grows again gets the screen
// back; ESC on the small terminal leaves the program.
void readCommandKey(MenuScreen& screen);

// The line editor's poll: false when no key is waiting, else the key read
// as readCommandKey reads it.
bool pollCommandKey(MenuScreen& screen);

// The command code of an extended key (PC/AT or PC-9801 code); 0 for a key
// in neither table.
uint8_t extendedCommand(int code);

}  // namespace qorda

#endif  // QORDA_MENU_MENU_SCREEN_H_

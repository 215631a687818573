/*
 * Draws the menu's screens as terminal escape sequences and turns key bytes into the codes left in
 * `key` and `key2`. Text passes through writeText, which records it in `drawn` as well as sending
 * it, so that watchSize can replay a whole screen after a resize. With windowSize set, both key
 * readers first go through waitWhileTooSmall, which holds them until the terminal is large enough,
 * ESC is pressed or the input ends. Once `leaving` is set they return ESC without reading a key.
 */
#include "menu/menu_screen.h"

#include <cstdlib>

#include "common/shift_jis.h"
#include "platform/keyboard.h"

namespace qorda {
namespace {

// Indexed by the low four bits of an attribute: bit 0 is blue, bit 1 green, bit 2 red, so 6 gives
// "33", yellow. Bit 3 selects the background codes instead.
constexpr const char* kColourCodes[16] = {"",   "34", "32", "36", "31", "35", "33", "37",
                                          "40", "44", "42", "46", "41", "45", "43", "47"};

constexpr char kClear[] = "\x1b[2J\x1b[H";

// Looks at the terminal's size when `now` or after a resize: shows the
// message on a terminal too small, the screen again on one large enough.
void watchSize(MenuScreen& screen, bool now) {
  if (!screen.windowSize || screen.leaving) return;
  // Asked before `now` is looked at, so clearScreen uses up a pending resize and the next poll
  // does not redraw for it.
  bool resized = screen.takeResize && screen.takeResize();
  if (!now && !resized) return;
  int columns = 0, rows = 0;
  // An unknown size counts as large enough; the screens are then drawn as usual.
  bool small = screen.windowSize(columns, rows) && (columns < kScreenColumns || rows < kScreenRows);
  if (small) {
    if (!screen.tooSmall || resized) screen.output.write(kClear + smallTerminalMessage());
  } else if (screen.tooSmall || (resized && !now)) {
    // `tooSmall` still holds the state before this look. When clearScreen calls, `drawn` is
    // already empty, so nothing of the old screen returns.
    screen.output.write(screen.drawn);
  }
  screen.tooSmall = small;
}

// While the terminal is too small: waits for it to grow, dropping keys,
// or for ESC.
void waitWhileTooSmall(MenuScreen& screen) {
  while (screen.tooSmall && !screen.leaving) {
    if (keyPressed(screen.keyboard)) {
      if (readKey(screen.keyboard) == kKeyEscape) screen.leaving = true;
    } else if (screen.keyboard.source.atEnd()) {
      // No ESC can come after the end of input, so waiting on could last forever.
      screen.leaving = true;
    }
    watchSize(screen, false);
  }
  // Also reached when an earlier call set `leaving`, which is how each later read gives ESC again.
  if (screen.leaving) {
    // What follows is the program leaving; let it clear the screen.
    screen.tooSmall = false;
    screen.key = kKeyEscape;
    screen.key2 = 0;
  }
}

}  // namespace

std::string smallTerminalMessage() {
  return "qordam needs " + std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) +
         " (ESC ends)";
}

void writeText(MenuScreen& screen, std::string_view text) {
  // Recorded even while the terminal is too small, or there would be nothing to show once it
  // grows.
  screen.drawn.append(text);
  if (!screen.tooSmall) screen.output.write(text);
}

void clearScreen(MenuScreen& screen) {
  // The order matters: `drawn` is emptied first and the clear sequence written last, so a replay
  // starts by wiping the small-terminal message.
  screen.drawn.clear();
  watchSize(screen, true);
  writeText(screen, kClear);
}
std::string visibleText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Where char is signed, a Shift-JIS byte such as 82h would be negative, pass the test below
    // 20h and turn into "?".
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return shown;
}

void clearToEndOfLine(MenuScreen& screen) { writeText(screen, "\x1b[0K"); }

void gotoXY(MenuScreen& screen, int column, int row) {
  writeText(screen, "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

std::string attributeSequence(uint16_t a) {
  std::string s = "\x1b[";
  // FFFFh has bit 8 set as well, so it must be told apart here; 107h goes on and gives ESC [m,
  // then ESC [37m.
  if (a & 0x100) {
    s += "m";
    if (a == kAttrReset) return s;
    s += "\x1b[";
  }
  static constexpr struct {
    uint16_t bit;
    const char* code;
  } kBits[] = {{0x10, "7"}, {0x20, "5"}, {0x40, "4"}, {0x80, "1"}};
  bool wrote = false;
  for (const auto& b : kBits) {
    if (a & b.bit) {
      if (wrote) s += ";";
      s += b.code;
      wrote = true;
    }
  }
  if ((a & 0x0F) != 0) {
    if (wrote) s += ";";
    s += kColourCodes[a & 0x0F];
  }
  s += "m";
  return s;
}

void setAttribute(MenuScreen& screen, uint16_t attribute) {
  writeText(screen, attributeSequence(attribute));
}

void showTitle(MenuScreen& screen) {
  clearScreen(screen);
  writeText(screen, kMenuTitle);
}

uint8_t extendedCommand(int e) {
  switch (e) {
    case 0x48:
    case 0x3A:
      return kKeyUp;
    case 0x50:
    case 0x3D:
      return kKeyDown;
    case 0x4B:
    case 0x3B:
      return kKeyLeft;
    case 0x4D:
    case 0x3C:
      return kKeyRight;
    case 0x73:
      return kKeyWordLeft;
    case 0x74:
      return kKeyWordRight;
    case 0x0F:
      return kKeyBackTab;
    case 0x52:
    case 0x38:
      return kKeyInsert;
    case 0x53:
    case 0x39:
      return kKeyDelete;
    case 0x49:
    case 0x36:
      return kKeyPageUp;
    case 0x51:
    case 0x37:
      return kKeyPageDown;
    case 0x4F:
    case 0x3F:
      return kKeyHelp;
    case 0x47:
    case 0x3E:
      return kKeyRecall;
    default:
      return 0;
  }
}

namespace {

// A zero byte announces an extended key, whose code is the next byte. A Shift-JIS lead byte takes
// its second byte in the same call, so 82h A0h never reaches a screen as two keys.
void readKeyBytes(MenuScreen& screen) {
  int c = readKey(screen.keyboard);
  if (c != 0) {
    screen.key = static_cast<uint8_t>(c);
    screen.key2 = isSjisLead(static_cast<unsigned char>(c))
                      ? static_cast<uint8_t>(readKey(screen.keyboard))
                      : 0;
    return;
  }
  int e = readKey(screen.keyboard);
  screen.key2 = 0;
  screen.key = extendedCommand(e);
}

}  // namespace

void readCommandKey(MenuScreen& screen) {
  if (screen.windowSize) {
    // Polled, so that a resize is seen while no key comes.
    for (;;) {
      waitWhileTooSmall(screen);
      if (screen.leaving) return;
      // The end of input leaves the loop too, rather than polling for a key that cannot come.
      if (screen.keyboard.keyBuffer != kKeyEmpty || screen.keyboard.source.atEnd()) break;
      if (keyPressed(screen.keyboard)) break;
      watchSize(screen, false);
    }
  }
  readKeyBytes(screen);
}

bool pollCommandKey(MenuScreen& screen) {
  if (screen.windowSize) {
    watchSize(screen, false);
    waitWhileTooSmall(screen);
    // True although no key was read now: waitWhileTooSmall has put ESC in `key`.
    if (screen.leaving) return true;
  }
  if (!keyPressed(screen.keyboard)) return false;
  readKeyBytes(screen);
  return true;
}

}  // namespace qorda

/*
 * Runs an edit as a key loop: each pass performs the key found by the pass before, polls for the
 * next one and calls the idle hook, until an ending key comes. The Editor changes the caller's
 * buffer in place through insertAt and deleteAt and shows it through displaySlice; all three use
 * byteKind to tell the halves of a double-byte character apart. Cursor c_ and first visible
 * position f_ count bytes from 1, so the cursor's column is x_ + c_ - f_.
 */
#include "menu/line_editor.h"

#include <algorithm>

#include "common/shift_jis.h"

namespace qorda {
namespace {

// Gives 0 outside the text, which lets callers look one position past either end without a check.
unsigned char byteAt(const std::string& buffer, int p) {
  if (p < 1 || p > static_cast<int>(buffer.size())) return 0;
  return static_cast<unsigned char>(buffer[static_cast<size_t>(p - 1)]);
}

void setByte(std::string& buffer, int p, char byte) {
  if (p >= 1 && p <= static_cast<int>(buffer.size())) buffer[static_cast<size_t>(p - 1)] = byte;
}

// One call of editLine.
class Editor {
 public:
  Editor(MenuScreen& screen, std::string& buffer, int x, int y, int w, int f, int c, int m,
         const EditHooks& hooks)
      : screen_(screen),
        buffer_(buffer),
        x_(x),
        y_(y),
        w_(w),
        f_(f),
        c_(c),
        m_(std::min(m, kEditBufferSize - 1)),
        hooks_(hooks) {}

  void run();

 private:
  int length() const { return static_cast<int>(buffer_.size()); }
  void redraw() {
    gotoXY(screen_, x_, y_);
    writeText(screen_, visibleText(displaySlice(buffer_, f_, w_)));
  }
  void perform();
  // From the start of a character, one step back may land on a second byte; byteKind is then -1
  // and moves on to the first.
  void charLeft() {
    if (c_ > 1) {
      --c_;
      c_ += byteKind(buffer_, c_);
    }
  }
  void charRight() {
    if (c_ <= length()) c_ += byteKind(buffer_, c_) + 1;
  }
  int classAtCursor() const { return charClass(byteAt(buffer_, c_)); }
  void cursorLeft();
  void cursorRight();
  void home();
  void end();
  void wordLeft();
  void wordRight();
  void deleteChar();
  void backspace();
  void insert(std::string_view t);
  void recall();

  MenuScreen& screen_;
  std::string& buffer_;
  int x_, y_, w_, f_, c_, m_;
  const EditHooks& hooks_;
  bool prefix_ = false;
};

void Editor::run() {
  if (screen_.key == kKeyEnter) screen_.key = 0;
  screen_.editChanged = false;
  redraw();
  // A cursor handed in on a second byte moves behind that character.
  if (byteKind(buffer_, c_) == -1) ++c_;
  prefix_ = false;
  // The cursor is placed after a key only: polls that find none send
  // nothing to the terminal.
  bool place = true;
  for (;;) {
    perform();
    // Set after perform, which must still see whether the key before this one was the prefix.
    prefix_ = screen_.key == kKeyPrefix;
    if (place) gotoXY(screen_, x_ + c_ - f_, y_);
    screen_.key = 0;
    pollCommandKey(screen_);
    place = screen_.key != 0;
    hooks_.idle();
    uint8_t k = screen_.key;
    if (k == kKeyUp || k == kKeyTab || k == kKeyEnter || k == kKeyBackTab || k == kKeyDown ||
        k == kKeyEscape) {
      break;
    }
  }
  // ESC clears only the flag. The buffer keeps the edited text, so the caller has to discard it.
  if (screen_.key == kKeyEscape) screen_.editChanged = false;
  hooks_.help(false);
  gotoXY(screen_, x_, y_);
}

void Editor::perform() {
  uint8_t k = screen_.key;
  switch (k) {
    case kKeyWordLeft:
      wordLeft();
      return;
    case kKeyWordRight:
      wordRight();
      return;
    case kKeyDelete:
      deleteChar();
      return;
    case kKeyBackspace:
      backspace();
      return;
    case kKeyHelp:
      hooks_.help(true);
      return;
    case kKeyRecall:
      recall();
      return;
    case kKeyLeft:
      prefix_ ? home() : cursorLeft();
      return;
    case kKeyRight:
      prefix_ ? end() : cursorRight();
      return;
    default:
      break;
  }
  if ((k >= 0x20 && k <= 0x7E) || (k >= 0x81 && k <= 0xFC)) {
    // After the prefix a character is a command or is dropped; it is never typed.
    if (prefix_) {
      if (k == 'S' || k == 's') home();
      if (k == 'D' || k == 'd') end();
      return;
    }
    std::string t(1, static_cast<char>(k));
    // Both bytes go to insert as one piece, so a character is taken or refused whole.
    if (screen_.key2 != 0) t.push_back(static_cast<char>(screen_.key2));
    insert(t);
  }
}

void Editor::cursorLeft() {
  if (c_ <= 1) return;
  charLeft();
  if (c_ < f_) {
    f_ = c_;
    redraw();
  }
}

void Editor::cursorRight() {
  if (c_ > length()) return;
  charRight();
  // k is the number of cells the character under the cursor needs. In width 4 with f_ 1, reaching
  // a double-byte character at 4 gives 4 > 1 + 4 - 2, and f_ becomes 2.
  int k = byteKind(buffer_, c_) + 1;
  if (c_ > f_ + w_ - k) {
    f_ = c_ - w_ + k;
    redraw();
  }
}

void Editor::home() {
  c_ = 1;
  f_ = 1;
  redraw();
}

void Editor::end() {
  c_ = length() + 1;
  // With 12 bytes and width 9, c_ is 13 and f_ is 4: bytes 4 to 12 show and the cursor stands just
  // right of the window.
  f_ = c_ > w_ ? c_ - w_ : 1;
  redraw();
}

void Editor::wordLeft() {
  charLeft();
  int t = classAtCursor();
  while (c_ > 1 && t == 0) {
    charLeft();
    t = classAtCursor();
  }
  int u = t;
  while (c_ > 1 && u == t) {
    charLeft();
    u = classAtCursor();
  }
  // The loop stops one character too far unless the word begins the text. In "ab,cd" from the end
  // it halts on the comma and steps back right to c.
  if (u != t) charRight();
  if (c_ < f_) {
    f_ = c_;
    redraw();
  }
}

void Editor::wordRight() {
  charRight();
  int t = classAtCursor();
  int u = t;
  // The bound ends both loops: past the text the class stays 0 and charRight no longer moves.
  while (c_ <= length() && u == t) {
    charRight();
    u = classAtCursor();
  }
  while (c_ <= length() && u == 0) {
    charRight();
    u = classAtCursor();
  }
  if (c_ > f_ + w_ - 1) {
    f_ = c_ - w_ + 1;
    redraw();
  }
}

void Editor::deleteChar() {
  if (c_ > length()) return;
  int n = byteKind(buffer_, c_) + 1;
  deleteAt(buffer_, c_, n);
  redraw();
  screen_.editChanged = true;
}

void Editor::backspace() {
  if (c_ <= 1) return;
  cursorLeft();
  deleteChar();
  screen_.editChanged = true;
}

void Editor::insert(std::string_view t) {
  int n = static_cast<int>(t.size());
  if (n == 0 || length() + n > m_) return;
  insertAt(buffer_, c_, t);
  // Steps over the character just inserted, which now starts at c_. It redraws only when it
  // scrolls, hence the redraw below.
  cursorRight();
  redraw();
  screen_.editChanged = true;
}

void Editor::recall() {
  std::string text = hooks_.recall();
  if (text.empty()) return;
  if (static_cast<int>(text.size()) > kEditBufferSize - 1) text.resize(kEditBufferSize - 1);
  buffer_ = text;
  redraw();
}

}  // namespace

// A byte can be valid as lead and as trail, so its value alone does not decide. This counts the
// lead-trail pairs running back from p: an odd count makes p a second byte. In "a" followed by
// four 8Ah bytes, position 5 gives 3 steps (second byte) and position 4 gives 2 (first byte).
int byteKind(const std::string& buffer, int p) {
  int q = p;
  int steps = 0;
  while (q > 1 && isSjisLead(byteAt(buffer, q - 1)) && isSjisTrail(byteAt(buffer, q))) {
    --q;
    ++steps;
  }
  if (steps % 2 == 1) return -1;
  return isSjisLead(byteAt(buffer, p)) ? 1 : 0;
}

int charClass(unsigned char b) {
  if (b == 0 || b == ' ' || b == ',' || b == '/') return 0;
  if (b >= '0' && b <= '9') return 1;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return 2;
  if (b >= 0xA6 && b <= 0xDD) return 3;
  if (isSjisLead(b)) return 4;
  // The offset keeps these clear of classes 0 to 4; "-" (2Dh) becomes 12Dh.
  return 0x100 + b;
}

void insertAt(std::string& buffer, int p, std::string_view t) {
  int length = static_cast<int>(buffer.size());
  if (p > length) p = length + 1;
  if (p < 1) p = 1;
  if (byteKind(buffer, p) == -1) {
    setByte(buffer, p - 1, ' ');
    setByte(buffer, p, ' ');
  }
  buffer.insert(static_cast<size_t>(p - 1), t);
}

void deleteAt(std::string& buffer, int p, int n) {
  int length = static_cast<int>(buffer.size());
  if (p > length || p < 1 || n < 1) return;
  int kind = byteKind(buffer, p);
  // If n covers this half too, the blank is simply removed with the rest, and the check of the
  // last byte below then finds a single-byte character.
  if (kind == 1) setByte(buffer, p + 1, ' ');
  if (kind == -1) setByte(buffer, p - 1, ' ');
  if (n > 1) {
    int last = byteKind(buffer, p + n - 1);
    if (last == 1) setByte(buffer, p + n, ' ');
    if (last == -1) setByte(buffer, p + n - 2, ' ');
  }
  if (p + n - 1 > length) {
    buffer.resize(static_cast<size_t>(p - 1));
  } else {
    buffer.erase(static_cast<size_t>(p - 1), static_cast<size_t>(n));
  }
}

std::string displaySlice(const std::string& buffer, int s, int n) {
  n = std::min(n, 255);
  if (n <= 0) return "";
  std::string cells(static_cast<size_t>(n), ' ');
  int length = static_cast<int>(buffer.size());
  int e = s + n - 1;
  int j = 1;
  if (byteKind(buffer, s) == -1) {
    ++s;
    ++j;
  }
  auto put = [&](int cell, int p) {
    // With n 1 and s on a second byte, j is already 2; this check drops the write.
    if (cell >= 1 && cell <= n)
      cells[static_cast<size_t>(cell - 1)] = static_cast<char>(byteAt(buffer, p));
  };
  while (s < e) {
    if (s <= length) put(j, s);
    ++s;
    ++j;
  }
  // The last cell is handled apart from the loop, because a first byte there would show half a
  // character; its cell stays blank.
  if (s <= length && byteKind(buffer, s) != 1) put(j, s);
  return cells;
}

void editLine(MenuScreen& screen, std::string& buffer, int x, int y, int w, int f, int c, int m,
              const EditHooks& hooks) {
  Editor(screen, buffer, x, y, w, f, c, m, hooks).run();
}

}  // namespace qorda

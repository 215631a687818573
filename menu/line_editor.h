// The one-line editor behind every text entry of the menu: it edits a text
// in place inside a window of fixed width, scrolls sideways, always
// inserts, moves by characters and words, and never splits a Shift-JIS
// double-byte character (a half character it would leave becomes a blank).
//
// Positions count from 1; position L + 1 (L the text length) is the end of
// the text, where the edit buffer holds its NUL.
#ifndef QORDA_MENU_LINE_EDITOR_H_
#define QORDA_MENU_LINE_EDITOR_H_

#include <functional>
#include <string>
#include <string_view>

#include "menu/menu_screen.h"

namespace qorda {

// The edit buffer holds this many bytes, its NUL included.
constexpr int kEditBufferSize = 1024;

// What the editor calls out to while it runs.
struct EditHooks {
  std::function<void()> idle = [] {};            // every pass of the key loop
  std::function<void(bool)> help = [](bool) {};  // true: End/HELP; false: the edit ended
  std::function<std::string()> recall = [] { return std::string(); };  // Home/HOME CLR
};

// -1: p holds the second byte of a double-byte character; 1: its first
// byte; 0: a single-byte character (or the end of the text).
int byteKind(const std::string& buffer, int p);

// The class of a byte for the word moves: 0 blank, "," or "/" (and the end
// of the text), 1 digits, 2 ASCII letters, 3 half-width katakana A6h-DDh,
// 4 lead bytes; any other byte is a class of its own.
int charClass(unsigned char byte);

// Inserts t before position p (at the end when p is past it); a double-byte
// character that p would split becomes two blanks.
void insertAt(std::string& buffer, int p, std::string_view t);

// Removes n bytes from position p; halves of double-byte characters left at
// either edge become blanks.
void deleteAt(std::string& buffer, int p, int n);

// Exactly n (at most 255) cells showing the text from position s: blanks
// past the end, and a blank for a half character at either edge.
std::string displaySlice(const std::string& buffer, int s, int n);

// Edits `buffer` in the window of `w` cells at column x, row y, first
// visible position f and cursor c, accepting at most m bytes.  The command
// in screen.key is performed first (an Enter there is dropped).  Returns
// on up, down, tab, back-tab, Enter or ESC, with that key in screen.key
// and screen.editChanged set when the text changed (cleared after ESC).
void editLine(MenuScreen& screen, std::string& buffer, int x, int y, int w, int f, int c, int m,
              const EditHooks& hooks);

}  // namespace qorda

#endif  // QORDA_MENU_LINE_EDITOR_H_

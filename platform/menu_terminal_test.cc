#include "platform/menu_terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace qorda {
namespace {

// What the menu's terminal writes for `text`, read back from a pipe.
std::string written(std::string_view text, bool utf8) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  {
    MenuTerminal terminal(fds[1], utf8);
    terminal.write(text);
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  return out;
}

TEST(MenuTerminal, ConvertsShiftJisOnUtf8TerminalsOnly) {
  // A title with the wave dash shows the same character as the print
  // program's usage text (U+301C), and the NEC circled digit one still
  // converts.
  EXPECT_EQ("\x1b[2;3H\xe3\x80\x9c\xe2\x91\xa0", written("\x1b[2;3H\x81\x60\x87\x40", true));
  EXPECT_EQ("\x81\x60\x87\x40", written("\x81\x60\x87\x40", false));
}

}  // namespace
}  // namespace qorda

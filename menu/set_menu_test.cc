#include "menu/set_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RecordingOutput;
using testing::ScriptedKeys;
using testing::TempDir;

const std::string kDown = std::string("\0\x50", 2);
constexpr char kClear[] = "\x1b[2J\x1b[H";
constexpr char kNoBaseFile[] = "/qorda.cfg not found. make sample or the package installs it.\r\n";

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The main loop runs on scripted keys and a recorded screen: no terminal,
// and the end of the program comes back as a value.
TEST(RunMenu, ReturnsTheSetToRunOrNothingWhenTheProgramEnds) {
  struct Case {
    const char* what;
    std::string keys;
    bool withSet0;
    std::optional<int> result;
    std::string screenTail;
  };
  const Case cases[] = {
      {"Quit clears the screen", "q", false, std::nullopt, kClear},
      {"ESC quits too", "\x1b", true, std::nullopt, kClear},
      {"Run on a set with a file", "r", true, 0, ""},
      {"Enter on a set without a file goes to the form, which cannot load it", kDown + "\r", false,
       std::nullopt, kNoBaseFile},
      {"Edit of a set with neither its file nor the base file", "e", false, std::nullopt,
       kNoBaseFile},
      {"Copy from such a set ends the menu where it stands", "c" + kDown + "\r", false,
       std::nullopt, kNoBaseFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.withSet0) dir.write("qorda.000", "PRINTER=1\r\n");
    dir.write("qordam.cfg", "first\r\n");
    SetFiles sets(dir.path + "/");
    MenuState state;
    ScriptedKeys keys(c.keys);
    Keyboard keyboard(keys);
    RecordingOutput output;
    MenuScreen screen(output, keyboard);
    std::optional<int> result = runMenu(screen, sets, state);
    EXPECT_EQ(c.result, result);
    EXPECT_TRUE(endsWith(output.text, c.screenTail)) << output.text;
    // Nothing was written on the way out: no set, the titles as they were.
    EXPECT_FALSE(dir.exists("qorda.001"));
    EXPECT_EQ("first\r\n", dir.read("qordam.cfg"));
  }
}

}  // namespace
}  // namespace qorda

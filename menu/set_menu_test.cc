#include "menu/set_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/fatal.h"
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

// Bytes of a title file reach the terminal only as text: an escape
// sequence in a title shows as placeholders and is never sent.
TEST(RunMenu, ControlBytesOfTitlesShowAsPlaceholders) {
  TempDir dir;
  dir.write("qordam.cfg", "\x1b]0;owned\x07\x1b[2Jclear\r\nplain\x7f\r\n");
  SetFiles sets(dir.path + "/");
  MenuState state;
  ScriptedKeys keys("q");
  Keyboard keyboard(keys);
  RecordingOutput output;
  MenuScreen screen(output, keyboard);
  runMenu(screen, sets, state);
  EXPECT_NE(std::string::npos, output.text.find("?]0;owned??[2Jclear")) << output.text;
  EXPECT_NE(std::string::npos, output.text.find("plain?"));
  EXPECT_EQ(std::string::npos, output.text.find("\x1b]0;"));
  EXPECT_EQ(std::string::npos, output.text.find('\x07'));
}

// A move whose target cannot be written (a directory holds its name):
// the line on the menu's screen says so, and the source keeps its file
// and title.
TEST(RunMenu, AFailedSaveIsOneLineOnTheScreenAndLosesNothing) {
  TempDir dir;
  dir.write("qorda.000", "PRINTER=1\r\n");
  dir.write("qordam.cfg", "zero\r\n");
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("qorda.001")));
  SetFiles sets(dir.path + "/");
  MenuState state;
  ScriptedKeys keys("m" + kDown + "\rq");
  Keyboard keyboard(keys);
  RecordingOutput output;
  MenuScreen screen(output, keyboard);
  EXPECT_EQ(std::nullopt, runMenu(screen, sets, state));
  const std::string line = "\x1b[23;1H" + programName() + ": " + dir.path +
                           "/qorda.001 not saved (Is a directory, error 21); the old file is kept.";
  EXPECT_NE(std::string::npos, output.text.find(line)) << output.text;
  EXPECT_EQ("PRINTER=1\r\n", dir.read("qorda.000"));
  EXPECT_EQ("zero\r\n", dir.read("qordam.cfg"));
  EXPECT_EQ("", sets.saveFailure);
}

// A folder where no title file can be made still shows the menu.
TEST(ShowSetMenu, AFolderThatCannotHoldTheTitleFileStillShowsTheMenu) {
  SetFiles sets("/dev/null/");
  MenuState state;
  ScriptedKeys keys("q");
  Keyboard keyboard(keys);
  RecordingOutput output;
  MenuScreen screen(output, keyboard);
  EXPECT_EQ(std::nullopt, runMenu(screen, sets, state));
  EXPECT_NE(std::string::npos, output.text.find(kCommandPrompt));
}

}  // namespace
}  // namespace qorda

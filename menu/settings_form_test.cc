#include "menu/settings_form.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <utility>

#include "platform/fatal.h"
#include "testing/fakes.h"
#include "testing/screen_model.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::RecordingOutput;
using testing::ScreenModel;
using testing::ScriptedKeys;
using testing::TempDir;

const std::string kUp = std::string("\0\x48", 2);
const std::string kDown = std::string("\0\x50", 2);
const std::string kLeft = std::string("\0\x4b", 2);
const std::string kRight = std::string("\0\x4d", 2);
const std::string kEsc = "\x1b";

class SettingsFormTest : public ::testing::Test {
 protected:
  SettingsFormTest() : sets(dir.path + "/") { dir.write("qorda.cfg", "PRINTER=1\r\nLFEED=0\r\n"); }
  // Edits set 3 with the keys (the form is left with a final ESC).
  void run(const std::string& keys) {
    ScriptedKeys script(keys + kEsc);
    Keyboard keyboard(script);
    MenuScreen screen(console, keyboard);
    editSet(screen, sets, 3, "My title");
    EXPECT_EQ(27, screen.key);
  }
  // The saved set's line for the keyword.
  std::string line(const std::string& keyword) {
    std::string text = dir.read("qorda.003");
    size_t at = text.find(keyword + "=");
    if (at == std::string::npos) return "(none)";
    return text.substr(at, text.find("\r\n", at) - at);
  }
  TempDir dir;
  SetFiles sets;
  RecordingOutput console;
};

TEST_F(SettingsFormTest, TheScreen) {
  run("");
  ScreenModel screen;
  screen.feed(console.text);
  EXPECT_EQ("QORDA Menu system ver0.03    CFG file No.3", screen.line(1));
  EXPECT_EQ("My title", screen.line(2));
  EXPECT_EQ("", screen.line(3));
  // Before the form closes it blanks its fields; the labels stay.
  EXPECT_EQ("PEN1 =       LINE1=             MAG      =", screen.line(4));
  EXPECT_EQ("PEN6 =       LINE6=             UNIT     =", screen.line(9));
  EXPECT_EQ("PEN8 =       LINE8=             ROTATE   =", screen.line(11));

  ScreenModel open;
  open.feed(console.text.substr(0, console.text.rfind("\x1b[4;8H\x1b[m")));
  EXPECT_EQ("PEN1 =   1   LINE1=  FFFFFFFF   MAG      =  100.000", open.line(4));
  EXPECT_EQ("PEN6 =   6   LINE6=  FFFFFFFF   UNIT     =   40.000", open.line(9));
  EXPECT_EQ("PEN7 =   7   LINE7=  FFFFFFFF   PRINTER  =   1", open.line(10));
  EXPECT_EQ("PEN8 =   8   LINE8=  FFFFFFFF   ROTATE   =   0", open.line(11));
  EXPECT_EQ("7;32", open.attribute(4, 10));  // PEN1 highlighted
  EXPECT_EQ("37", open.attribute(5, 10));
}

TEST_F(SettingsFormTest, TypedValuesGoBackIntoTheSet) {
  struct Case {
    const char* comment;
    std::string keys;
    const char* keyword;
    const char* written;
  } cases[] = {
      {"typing replaces the value and goes on editing", "50\r", "PEN1", "PEN1=50"},
      {"a pen typed as 0 is pen 256", "0\r", "PEN1", "PEN1=256"},
      {"MAG typed as 150", kRight + kRight + "150\r", "MAG", "MAG=150.00"},
      {"a sign typed first stays", kRight + kRight + kDown + "-5\r", "OFFSETX", "OFFSETX=-5.00"},
      {"a sign typed before the old text", kRight + kRight + kDown + "\t5\x13-\r", "OFFSETX",
       "OFFSETX=-50.00"},
      {"a LINE field takes hexadecimal letters", kRight + "a\r", "LINE1", "LINE1=$0000000A"},
      {"up on PEN1 is ROTATE; on is a quarter turn", kUp + "2\r", "ROTATE", "ROTATE=90"},
      {"ROTATE typed as 0", kUp + "0\r", "ROTATE", "ROTATE=0"},
      {"down on ROTATE is PEN1", kUp + kDown + "4\r", "PEN1", "PEN1=4"},
      {"left on a PEN field stays", kLeft + "4\r", "PEN1", "PEN1=4"},
      {"right on the third column stays", kRight + kRight + kRight + "2\r", "MAG", "MAG=2.00"},
      {"ESC in an edit opened by typing keeps the typed character", "7" + kEsc, "PEN1", "PEN1=7"},
      {"Enter opens the field with its text",
       "\r\x04"
       "2\r",
       "PEN1", "PEN1=12"},
      {"the printer", kUp + kUp + "3\r", "PRINTER", "PRINTER=3"},
      {"ending an edit with down does not move", "3" + kDown + "5\r", "PEN1", "PEN1=5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    dir.write("qorda.003", "PRINTER=1\r\n");
    run(c.keys);
    EXPECT_EQ(c.written, line(c.keyword));
  }
}

// Keys that run `before` just before the last key is read.
class KeysThen : public ScriptedKeys {
 public:
  KeysThen(const std::string& keys, std::function<void()> before)
      : ScriptedKeys(keys), before_(std::move(before)) {}
  int wait() override {
    if (script.size() == 1 && before_) std::exchange(before_, nullptr)();
    return ScriptedKeys::wait();
  }

 private:
  std::function<void()> before_;
};

// Saves fail while the file size limit is small, as on a full disk.
class FileSizeLimit {
 public:
  FileSizeLimit() : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit small = saved_;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { lift(); }
  void lift() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  void (*handler_)(int);
  struct rlimit saved_ {};
};

TEST_F(SettingsFormTest, AFailedSaveKeepsTheFormOpenWithTheValuesTyped) {
  dir.write("qorda.003", "PRINTER=2\r\n");
  {
    // ESC tries to save and fails: the form stays, says why, and the typed
    // value is saved by the next ESC once saving works again.
    FileSizeLimit limit;
    KeysThen keys("5\r" + kEsc + kDown + kEsc + kEsc, [&limit] { limit.lift(); });
    Keyboard keyboard(keys);
    MenuScreen screen(console, keyboard);
    editSet(screen, sets, 3, "My title");
    EXPECT_EQ(27, screen.key);
  }
  ScreenModel model;
  model.feed(console.text);
  // The failure's line (on two rows when it is long), where the sets live,
  // and what the keys do now.
  std::string failure = model.text(13, 1, 80) + model.line(14);
  failure.erase(failure.find_last_not_of(' ') + 1);
  EXPECT_EQ(programName() + ": " + dir.path +
                "/qorda.003 not saved (File too large, error 27); the old file is kept.",
            failure);
  EXPECT_EQ("The sets live in " + dir.path + "/; QORDA_DIR names another folder.", model.line(15));
  EXPECT_EQ("ESC saves again, Q leaves the form without saving.", model.line(16));
  EXPECT_EQ("PEN1=5", line("PEN1"));
  EXPECT_EQ("PRINTER=2", line("PRINTER"));
  EXPECT_EQ("", sets.saveFailure);

  // Q after a failure leaves without saving.
  {
    FileSizeLimit limit;
    ScriptedKeys keys("7\r" + kEsc + "q");
    Keyboard keyboard(keys);
    MenuScreen screen(console, keyboard);
    editSet(screen, sets, 3, "My title");
  }
  EXPECT_EQ("PEN1=5", line("PEN1"));

  // At the end of the input no key can try again: the form is left, and
  // the failure waits for the menu to show it.
  {
    FileSizeLimit limit;
    ScriptedKeys keys("7\r" + kEsc);
    Keyboard keyboard(keys);
    MenuScreen screen(console, keyboard);
    editSet(screen, sets, 3, "My title");
  }
  EXPECT_EQ("PEN1=5", line("PEN1"));
  EXPECT_NE("", sets.saveFailure);
}

TEST_F(SettingsFormTest, ASetFromTheBaseFileIsSavedUnchanged) {
  run("");
  EXPECT_EQ("PRINTER=1", line("PRINTER"));
  EXPECT_EQ("LFEED=0", line("LFEED"));
}

TEST_F(SettingsFormTest, LeavingWithoutAChangeWritesNothing) {
  dir.write("qorda.003", "PEN1=2\r\n");
  run(kDown + kDown + "\t" + kEsc);  // an edit cancelled, and moves
  EXPECT_EQ("PEN1=2\r\n", dir.read("qorda.003"));
}

TEST_F(SettingsFormTest, ValuesOffTheFormKeepTheirLoadedValues) {
  dir.write("qorda.003", "CRT=100\r\nSTART=80\r\nCOLOR=3\r\nEMS=0\r\nLFEED=0\r\n");
  run("2\r");
  EXPECT_EQ("CRT=100.0", line("CRT"));
  EXPECT_EQ("START=80", line("START"));
  EXPECT_EQ("COLOR=3", line("COLOR"));
  EXPECT_EQ("EMS=0", line("EMS"));
  EXPECT_EQ("LFEED=0", line("LFEED"));
}

}  // namespace
}  // namespace qorda

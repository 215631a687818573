// qordam driven as a user drives it: under a pseudo-terminal, in a
// temporary directory holding a copy of the menu, the default qorda.cfg and
// a stand-in print program that records its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/run_program.h"
#include "testing/screen_model.h"
#include "testing/temp_dir.h"

namespace {

using qorda::testing::ChildOptions;
using qorda::testing::ChildProcess;
using qorda::testing::ChildTerminal;
using qorda::testing::ScreenModel;
using qorda::testing::TempDir;

const std::string kDown = "\x1b[B";
const std::string kUp = "\x1b[A";
const std::string kRight = "\x1b[C";
const std::string kEsc = "\x1b";
const std::string kPrompt = "Run, Edit, Move, Copy, Quit ";

// Writes each argument on a line of args.txt beside itself.
const char kStandIn[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n";

// One run of the menu on a pseudo-terminal, as a user runs it: a clean
// environment, the terminal as its controlling terminal.
class MenuSession {
 public:
  MenuSession(const TempDir& dir, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {"LC_ALL=C"}, int columns = 0, int rows = 0)
      : child_(dir.file("qordam"), args, options(dir, env, columns, rows)) {}

  // The terminal takes a new size, as when its window is resized.
  void resize(int columns, int rows) {
    mark_ = output().size();
    child_.resize(columns, rows);
  }

  void send(const std::string& keys) {
    mark_ = output().size();
    child_.send(keys);
  }
  // Reads until `text` appears in what the menu wrote since the last send.
  bool waitFor(const std::string& text, int millis = 5000) {
    return child_.waitForOutput(text, millis, mark_);
  }
  // Sends the keys and waits for the command prompt that follows them.
  bool sendAndWaitForPrompt(const std::string& keys) {
    send(keys);
    return waitFor(kPrompt);
  }
  // Reads until row `row` of the screen shows `text`.
  bool waitForLine(int row, const std::string& text, int millis = 5000) {
    return child_.waitUntil([&] { return screen().line(row) == text; }, millis);
  }
  // Waits for the end of the program: its exit status, or -1.
  int exitStatus(int millis = 5000) { return child_.waitExit(millis); }
  ScreenModel screen() const {
    ScreenModel model;
    model.feed(output());
    return model;
  }
  bool terminalIsCooked() const {
    termios mode;
    return child_.terminalMode(mode) && (mode.c_lflag & ECHO) && (mode.c_lflag & ICANON);
  }
  // Everything the menu wrote to the terminal.
  const std::string& output() const { return child_.out; }

 private:
  static ChildOptions options(const TempDir& dir, const std::vector<std::string>& env, int columns,
                              int rows) {
    ChildOptions o;
    o.columns = columns;
    o.rows = rows;
    o.cwd = dir.path;
    o.clearEnvironment = true;
    o.terminal = ChildTerminal::kScreen;
    o.env = {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}};
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      o.env.push_back({e.substr(0, eq), e.substr(eq + 1)});
    }
    return o;
  }

  ChildProcess child_;
  size_t mark_ = 0;
};

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    std::filesystem::copy_file(QORDAM_BIN, dir.file("qordam"));
    chmod(dir.file("qordam").c_str(), 0755);
    std::filesystem::copy_file(std::string(QORDA_SOURCE_DIR) + "/samples/qorda.cfg",
                               dir.file("qorda.cfg"));
    standIn("qorda", true);
  }
  void standIn(const std::string& name, bool executable) {
    dir.write(name, kStandIn);
    chmod(dir.file(name).c_str(), executable ? 0755 : 0644);
  }
  std::vector<std::string> lines(const std::string& name) {
    std::string text = dir.read(name);
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      result.push_back(line);
      start = end + 1;
    }
    return result;
  }
  std::string titles(std::initializer_list<std::pair<int, std::string>> set) {
    std::vector<std::string> t(21);
    for (auto& [k, title] : set) t[static_cast<size_t>(k)] = title;
    std::string text;
    for (auto& line : t) text += line + "\r\n";
    return text;
  }
  TempDir dir;
};

TEST_F(MenuTest, PromptsForPlotFilesAndRunsASetAfterItsForm) {
  MenuSession menu(dir, {});
  ASSERT_TRUE(menu.waitFor("File : "));
  EXPECT_EQ("QORDA Menu system ver0.03", menu.screen().line(1));
  ASSERT_TRUE(menu.sendAndWaitForPrompt("a.plt b.plt\r"));
  // Run on a set without a file opens the form, which saves the set.
  menu.send("r");
  ASSERT_TRUE(menu.waitFor("CFG file No.0"));
  ASSERT_TRUE(menu.sendAndWaitForPrompt(kEsc));
  EXPECT_EQ(29u, lines("qorda.000").size());
  EXPECT_FALSE(dir.exists("args.txt"));
  menu.send("r");
  EXPECT_EQ(0, menu.exitStatus());
  EXPECT_EQ((std::vector<std::string>{"=qorda.000", "a.plt", "b.plt"}), lines("args.txt"));
  EXPECT_TRUE(menu.terminalIsCooked());
}

TEST_F(MenuTest, ShowsTheSetsAndEditsATitle) {
  dir.write("qordam.cfg", titles({{0, "Zero"}, {20, "Last"}}));
  MenuSession menu(dir, {"a.plt"});
  ASSERT_TRUE(menu.waitFor(kPrompt));
  ScreenModel screen = menu.screen();
  EXPECT_EQ("QORDA Menu system ver0.03", screen.line(1));
  EXPECT_EQ("   0 Zero", screen.line(2));
  EXPECT_EQ("  10", screen.line(12));
  EXPECT_EQ("  20 Last", screen.line(22));
  EXPECT_EQ(kPrompt, screen.text(24, 1, 28));
  EXPECT_EQ("7;32", screen.attribute(2, 4));  // set 0 is marked
  EXPECT_EQ("37", screen.attribute(3, 4));

  menu.send(kUp);  // set 0 to set 20
  ASSERT_TRUE(menu.waitFor("\x1b[22;2H\x1b[7;32m"));
  menu.send(kDown);  // and back to 0
  ASSERT_TRUE(menu.waitFor("\x1b[2;2H\x1b[7;32m"));
  EXPECT_EQ("37", menu.screen().attribute(22, 4));

  menu.send(kDown + "\tSecond\r");
  ASSERT_TRUE(menu.waitFor("\x1b[3;2H\x1b[7;32m"));
  // ESC ends a title edit without taking it.
  menu.send(kDown + "\tThird");
  ASSERT_TRUE(menu.waitFor("Third"));
  menu.send(kEsc);
  ASSERT_TRUE(menu.waitFor("\x1b[4;2H\x1b[7;32m"));
  menu.send("q");
  EXPECT_EQ(0, menu.exitStatus());
  std::vector<std::string> written = lines("qordam.cfg");
  ASSERT_EQ(21u, written.size());
  EXPECT_EQ("Zero", written[0]);
  EXPECT_EQ("Second", written[1]);
  EXPECT_EQ("", written[2]);
  EXPECT_EQ("Last", written[20]);
  EXPECT_TRUE(menu.terminalIsCooked());
}

TEST_F(MenuTest, EditWritesTheSetFile) {
  MenuSession menu(dir, {"a.plt"});
  ASSERT_TRUE(menu.waitFor(kPrompt));
  menu.send(kDown + kDown + kDown + "e");
  ASSERT_TRUE(menu.waitFor("CFG file No.3"));
  // PEN1 to 5, then over to MAG and 150.
  menu.send("5\r" + kRight + kRight + "150\r");
  ASSERT_TRUE(menu.waitFor("150.000"));
  ASSERT_TRUE(menu.sendAndWaitForPrompt(kEsc));
  std::vector<std::string> set = lines("qorda.003");
  ASSERT_EQ(29u, set.size());
  EXPECT_EQ("PRINTER=1", set[0]);  // from the base file
  EXPECT_EQ("MAG=150.00", set[5]);
  EXPECT_EQ("LFEED=0", set[7]);
  EXPECT_EQ("CRT=77.4", set[9]);
  EXPECT_EQ("PEN1=5", set[13]);
  EXPECT_EQ("LINE8=$FFFFFFFF", set[28]);
  menu.send(kEsc);
  EXPECT_EQ(0, menu.exitStatus());
}

// The bytes that highlight a field showing `text` at column, row.
std::string highlighted(int row, int column, const std::string& text) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1b[7;32m" + text;
}

// What is typed into a field of the form is what it shows and what the set
// file holds; the ROTATE switch turns the drawing a quarter turn.
TEST_F(MenuTest, TypedValuesAreShownAndStoredAsTyped) {
  const std::string toMag = kRight + kRight;
  struct Case {
    const char* what;
    std::string setFile;  // qorda.000 before the form ("": none, the base file)
    std::string keys;     // typed on the form, from PEN1
    int editRow, editColumn;
    std::string edited;  // the edited field's text once the edit is taken
    int row, column, width;
    std::string shown;  // the field checked, as the form shows it then
    std::string line;   // its line in the saved set
  };
  const Case cases[] = {
      {"1 . 2 is 1.2", "", toMag + kDown + "1.2\r", 5, 44, "   1.200", 5, 44, 8, "   1.200",
       "OFFSETX=1.20"},
      {"25.4 in UNIT", "", toMag + kDown + kDown + kDown + kDown + kDown + "25.4\r", 9, 44,
       "  25.400", 9, 44, 8, "  25.400", "UNIT=25.40"},
      {".5 is 0.5", "", toMag + kDown + kDown + kDown + ".5\r", 7, 44, "   0.500", 7, 44, 8,
       "   0.500", "ADJUSTX=0.500"},
      {"a single digit", "", toMag + "1\r", 4, 44, "   1.000", 4, 44, 8, "   1.000", "MAG=1.00"},
      {"a sign typed first", "", toMag + kDown + kDown + "-12.5\r", 6, 44, " -12.500", 6, 44, 8,
       " -12.500", "OFFSETY=-12.50"},
      {"digits in a pen", "", "12\r", 4, 8, " 12", 4, 8, 3, " 12", "PEN1=12"},
      {"ROTATE on is a quarter turn", "", kUp + "1\r", 11, 44, "  1", 11, 44, 3, "  1",
       "ROTATE=90"},
      {"ROTATE off", "ROTATE=90\r\n", kUp + "0\r", 11, 44, "  0", 11, 44, 3, "  0", "ROTATE=0"},
      {"an old set's ROTATE=1 is on and saved as 90", "ROTATE=1\r\n", "2\r", 4, 8, "  2", 11, 44, 3,
       "  1", "ROTATE=90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.file("qorda.000"));
    if (!c.setFile.empty()) dir.write("qorda.000", c.setFile);
    MenuSession menu(dir, {"a.plt"});
    ASSERT_TRUE(menu.waitFor(kPrompt));
    menu.send("e");
    ASSERT_TRUE(menu.waitFor(highlighted(4, 8, "  1")));  // the form is up
    menu.send(c.keys);
    // The edited field is highlighted again once its edit is taken.
    ASSERT_TRUE(menu.waitFor(highlighted(c.editRow, c.editColumn, c.edited)));
    EXPECT_EQ(c.shown, menu.screen().text(c.row, c.column, c.width));
    ASSERT_TRUE(menu.sendAndWaitForPrompt(kEsc));
    std::vector<std::string> set = lines("qorda.000");
    EXPECT_NE(set.end(), std::find(set.begin(), set.end(), c.line));
    menu.send("q");
    EXPECT_EQ(0, menu.exitStatus());
  }
}

// A title wider than the screen is cut at its edge: the labels stay on
// their rows beside their fields.
TEST_F(MenuTest, ALongTitleLeavesTheFormInPlace) {
  for (size_t length : {100u, 255u}) {
    SCOPED_TRACE(length);
    std::string title;
    while (title.size() < length) title += std::to_string(title.size() % 10);
    dir.write("qordam.cfg", title + "\r\n");
    MenuSession menu(dir, {"a.plt"});
    ASSERT_TRUE(menu.waitFor(kPrompt));
    menu.send("e");
    ASSERT_TRUE(menu.waitFor(highlighted(4, 8, "  1")));  // the form is up
    ScreenModel screen = menu.screen();
    EXPECT_EQ(title.substr(0, 80), screen.line(2));
    EXPECT_EQ("", screen.line(3));
    EXPECT_EQ("PEN1 =   1   LINE1=  FFFFFFFF   MAG      =  100.000", screen.line(4));
    EXPECT_EQ("PEN2 =   2   LINE2=  FFFFFFFF   OFFSET X =    0.000", screen.line(5));
    EXPECT_EQ("PEN6 =   6   LINE6=  FFFFFFFF   UNIT     =   40.000", screen.line(9));
    EXPECT_EQ("PEN7 =   7   LINE7=  FFFFFFFF   PRINTER  =   1", screen.line(10));
    EXPECT_EQ("PEN8 =   8   LINE8=  FFFFFFFF   ROTATE   =   0", screen.line(11));
    ASSERT_TRUE(menu.sendAndWaitForPrompt(kEsc));
    menu.send("q");
    EXPECT_EQ(0, menu.exitStatus());
  }
}

// Below 80 x 25 the menu shows one line and waits; a larger terminal gets
// the screen back, and any resize redraws it.
TEST_F(MenuTest, ASmallTerminalWaitsForALargerOne) {
  const std::string kSmall = "qordam needs 80 x 25 (ESC ends)";
  MenuSession menu(dir, {"a.plt"}, {"LC_ALL=C"}, 40, 10);
  ASSERT_TRUE(menu.waitFor(kSmall));
  EXPECT_EQ(std::string::npos, menu.output().find(kPrompt));
  menu.resize(80, 25);
  ASSERT_TRUE(menu.waitFor(kPrompt));
  ScreenModel screen = menu.screen();
  EXPECT_EQ("QORDA Menu system ver0.03", screen.line(1));
  EXPECT_EQ("   0", screen.line(2));
  EXPECT_EQ(kPrompt, screen.text(24, 1, 28));

  // Keys typed while it is too small do nothing.
  menu.resize(60, 25);
  ASSERT_TRUE(menu.waitFor(kSmall));
  menu.send("e");
  menu.resize(100, 30);
  ASSERT_TRUE(menu.waitFor(kPrompt));
  EXPECT_EQ(std::string::npos, menu.output().find("CFG file No."));

  // In the form, a resize draws the form again, with the edit going on.
  menu.send("e");
  ASSERT_TRUE(menu.waitFor("CFG file No.0"));
  menu.send("\t");
  menu.resize(90, 30);
  ASSERT_TRUE(menu.waitFor("CFG file No.0"));
  EXPECT_TRUE(menu.waitForLine(11, "PEN8 =   8   LINE8=  FFFFFFFF   ROTATE   =   0"));
  ASSERT_TRUE(menu.sendAndWaitForPrompt("3\r" + kEsc));
  EXPECT_NE(std::string::npos, dir.read("qorda.000").find("PEN1=31\r\n"));

  // ESC on a small terminal ends the menu.
  menu.resize(40, 10);
  ASSERT_TRUE(menu.waitFor(kSmall));
  menu.send(kEsc);
  EXPECT_EQ(0, menu.exitStatus());
  EXPECT_TRUE(menu.terminalIsCooked());
}

// A program directory the user cannot write: the menu still shows, and a
// form whose save fails stays open, saying where the sets live.
TEST_F(MenuTest, AnUnwritableProgramDirectoryKeepsTheFormOpen) {
  ASSERT_EQ(0, ::chmod(dir.path.c_str(), 0555));
  ChildOptions o;
  o.cwd = "/";
  o.clearEnvironment = true;
  o.terminal = ChildTerminal::kScreen;
  o.env = {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}};
  // As root every folder is writable: the menu runs as nobody.
  std::vector<std::string> args = {dir.file("qordam"), "a.plt"};
  if (::geteuid() == 0) {
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  ChildProcess menu(::geteuid() == 0 ? "/usr/bin/setpriv" : dir.file("qordam"),
                    ::geteuid() == 0 ? args : std::vector<std::string>{"a.plt"}, o);
  ASSERT_TRUE(menu.waitForOutput(kPrompt, 5000)) << menu.out;
  size_t mark = menu.out.size();
  menu.send("e");
  ASSERT_TRUE(menu.waitForOutput(highlighted(4, 8, "  1"), 5000, mark));
  mark = menu.out.size();
  menu.send("5\r" + kEsc);
  ASSERT_TRUE(menu.waitForOutput("ESC saves again, Q leaves the form without saving.", 5000, mark));
  EXPECT_NE(std::string::npos,
            menu.out.find(dir.file("qorda.000") + " not saved (Permission denied"));
  EXPECT_NE(std::string::npos,
            menu.out.find("The sets live in " + dir.path + "/; QORDA_DIR names another folder."));
  ScreenModel screen;
  screen.feed(menu.out);
  EXPECT_EQ("PEN1 =   5   LINE1=  FFFFFFFF   MAG      =  100.000", screen.line(4));
  mark = menu.out.size();
  menu.send("q");
  ASSERT_TRUE(menu.waitForOutput(kPrompt, 5000, mark));
  menu.send("q");
  EXPECT_EQ(0, menu.waitExit(5000));
  ::chmod(dir.path.c_str(), 0755);
  EXPECT_FALSE(dir.exists("qorda.000"));
}

TEST_F(MenuTest, CopyAndMoveSets) {
  dir.write("qordam.cfg", titles({{3, "Three"}}));
  dir.write("qorda.003", "PEN2=9\r\n");
  MenuSession menu(dir, {"a.plt"});
  ASSERT_TRUE(menu.waitFor(kPrompt));
  menu.send(kDown + kDown + kDown + "c");
  ASSERT_TRUE(menu.waitFor("copy to "));
  ASSERT_TRUE(menu.sendAndWaitForPrompt(kDown + kDown + kDown + kDown + "\r"));
  std::vector<std::string> copy = lines("qorda.007");
  ASSERT_EQ(29u, copy.size());
  EXPECT_EQ("PEN2=9", copy[14]);
  EXPECT_EQ("PEN2=9\r\n", dir.read("qorda.003"));
  EXPECT_EQ("   7 Three", menu.screen().line(9));

  // ESC at "copy to " changes nothing.
  menu.send("C");
  ASSERT_TRUE(menu.waitFor("copy to "));
  menu.send(kDown);
  ASSERT_TRUE(menu.waitFor("\x1b[10;2H\x1b[7;32m"));
  ASSERT_TRUE(menu.sendAndWaitForPrompt(kEsc));
  EXPECT_FALSE(dir.exists("qorda.008"));

  // Move 7 (the cursor is on 8) onto 9; then a move onto itself.
  menu.send(kUp + "m");
  ASSERT_TRUE(menu.waitFor("move to "));
  ASSERT_TRUE(menu.sendAndWaitForPrompt(kDown + kDown + "\r"));
  EXPECT_FALSE(dir.exists("qorda.007"));
  EXPECT_EQ(copy, lines("qorda.009"));
  menu.send("m");
  ASSERT_TRUE(menu.waitFor("move to "));
  ASSERT_TRUE(menu.sendAndWaitForPrompt("\r"));
  EXPECT_TRUE(dir.exists("qorda.009"));

  menu.send("Q");
  EXPECT_EQ(0, menu.exitStatus());
  std::vector<std::string> written = lines("qordam.cfg");
  ASSERT_EQ(21u, written.size());
  EXPECT_EQ("Three", written[3]);
  EXPECT_EQ("", written[7]);
  EXPECT_EQ("Three", written[9]);
}

TEST_F(MenuTest, RunStartsThePrintProgramWithTheSetAndTheFiles) {
  dir.write("qorda.005", "PEN1=2\r\n");
  MenuSession menu(dir, {"a.plt", "-MAG=50", "b.plt"});
  ASSERT_TRUE(menu.waitFor(kPrompt));
  menu.send(kDown + kDown + kDown + kDown + kDown + "\r");
  EXPECT_EQ(0, menu.exitStatus());
  EXPECT_EQ((std::vector<std::string>{"=qorda.005", "a.plt", "-MAG=50", "b.plt"}),
            lines("args.txt"));
  // Enter on a set with a file runs it without touching it.
  EXPECT_EQ("PEN1=2\r\n", dir.read("qorda.005"));
}

TEST_F(MenuTest, ALongFileListIsCutWithAWarning) {
  dir.write("qorda.000", "PEN1=2\r\n");
  std::vector<std::string> files;
  std::string tail = "=qorda.000";
  while (tail.size() < 200) {
    files.push_back("plot" + std::to_string(files.size()) + ".plt");
    tail += " " + files.back();
  }
  MenuSession menu(dir, files);
  ASSERT_TRUE(menu.waitFor(kPrompt));
  menu.send("R");
  EXPECT_EQ(0, menu.exitStatus());
  // The cut falls inside plot11.plt, which goes with the rest: no
  // "plot1" reaches the print program.
  std::string kept;
  for (const std::string& a : lines("args.txt")) kept += (kept.empty() ? "" : " ") + a;
  ASSERT_EQ(' ', tail[121]);
  EXPECT_EQ(tail.substr(0, 121), kept);
  EXPECT_NE(std::string::npos,
            menu.output().find("qordam: the command line is cut to 126 characters, " +
                               std::to_string(files.size() - 11) +
                               " files left out: " + tail.substr(122)));
}

TEST_F(MenuTest, AScriptRunsThroughTheInterpreter) {
  std::filesystem::remove(dir.file("qorda"));
  standIn("qorda.sh", false);
  dir.write("qorda.000", "PEN1=2\r\n");
  MenuSession menu(dir, {"a;b.plt"});
  ASSERT_TRUE(menu.waitFor(kPrompt));
  menu.send("\r");
  EXPECT_EQ(0, menu.exitStatus());
  EXPECT_EQ((std::vector<std::string>{"=qorda.000", "a;b.plt"}), lines("args.txt"));
}

TEST_F(MenuTest, NoPrintProgramIsReportedAsAShellWould) {
  std::filesystem::remove(dir.file("qorda"));
  dir.write("qorda.000", "PEN1=2\r\n");
  MenuSession menu(dir, {"a.plt"});
  ASSERT_TRUE(menu.waitFor(kPrompt));
  menu.send("\r");
  EXPECT_EQ(127, menu.exitStatus());
  EXPECT_NE(std::string::npos, menu.output().find(dir.file("qorda") + ": not found"));
  EXPECT_TRUE(menu.terminalIsCooked());
}

TEST_F(MenuTest, APrintProgramThatCannotBeStartedIsNotExecutable) {
  dir.write("qorda.000", "PEN1=2\r\n");
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder" : "mode 644");
    std::filesystem::remove_all(dir.file("qorda"));
    if (folder) {
      std::filesystem::create_directory(dir.file("qorda"));
    } else {
      standIn("qorda", false);
    }
    MenuSession menu(dir, {"a.plt"});
    ASSERT_TRUE(menu.waitFor(kPrompt));
    menu.send("\r");
    EXPECT_EQ(126, menu.exitStatus());
    EXPECT_NE(std::string::npos, menu.output().find(dir.file("qorda") + ": not executable"));
    EXPECT_FALSE(dir.exists("args.txt"));
  }
}

TEST_F(MenuTest, WithoutABaseFileASetCannotBeLoaded) {
  std::filesystem::remove(dir.file("qorda.cfg"));
  MenuSession menu(dir, {"a.plt"});
  ASSERT_TRUE(menu.waitFor(kPrompt));
  menu.send("e");
  // The menu ends on a failure: not the status of an orderly end.
  EXPECT_EQ(1, menu.exitStatus());
  EXPECT_NE(std::string::npos,
            menu.output().find(dir.file("qorda.cfg") +
                               " not found. make sample or the package installs it.\r"));
  EXPECT_FALSE(dir.exists("qorda.000"));
}

TEST_F(MenuTest, ShiftJisTextMeetsAUtf8Terminal) {
  dir.write("qordam.cfg", "\x82\xa0\x82\xa2\r\n");  // a title in Shift-JIS
  MenuSession menu(dir, {}, {"LC_ALL=C.UTF-8"});
  ASSERT_TRUE(menu.waitFor("File : "));
  // A file name typed in UTF-8 reaches the print program in UTF-8.
  menu.send("\xe3\x81\x82~.plt\r");
  ASSERT_TRUE(menu.waitFor(kPrompt));
  EXPECT_NE(std::string::npos, menu.output().find("\xe3\x81\x82\xe3\x81\x84"));
  menu.send("\t");
  ASSERT_TRUE(menu.waitFor("\x1b[2;6H"));
  menu.send("\xe3\x81\x86\r");
  ASSERT_TRUE(menu.waitFor("\x1b[2;2H\x1b[7;32m"));
  menu.send("r");
  ASSERT_TRUE(menu.waitFor("CFG file No.0"));
  ASSERT_TRUE(menu.sendAndWaitForPrompt(kEsc));
  menu.send("r");
  EXPECT_EQ(0, menu.exitStatus());
  EXPECT_EQ((std::vector<std::string>{"=qorda.000", "\xe3\x81\x82~.plt"}), lines("args.txt"));
  // The title file keeps Shift-JIS.
  EXPECT_EQ("\x82\xa4\x82\xa0\x82\xa2", lines("qordam.cfg")[0]);
}

TEST(MenuWithoutTerminalTest, ClosedInputEndsTheMenu) {
  TempDir dir;
  std::filesystem::copy_file(QORDAM_BIN, dir.file("qordam"));
  chmod(dir.file("qordam").c_str(), 0755);
  // No controlling terminal: the child has a session of its own.
  qorda::testing::RunResult r = qorda::testing::runShell(dir.path, "./qordam");
  const std::string& output = r.out;
  EXPECT_EQ(0, r.status);
  // The screens went to standard output: the prompt, then the menu.
  EXPECT_NE(std::string::npos, output.find("File : "));
  EXPECT_NE(std::string::npos, output.find(kPrompt));
}

}  // namespace

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The print program on the sample drawing, with `programDir` as its own
// directory: the bytes of its first output file.
std::string printSample(const TempDir& programDir) {
  qorda::testing::RunOptions options;
  options.env = {{"QORDA_DIR", programDir.path}};
  qorda::testing::RunResult r = qorda::testing::runProgram(
      QORDA_BIN, {QORDA_SOURCE_DIR "/samples/sample.plt", "-OUTPUT=" + programDir.file("page.prn")},
      options);
  EXPECT_EQ(0, r.status) << r.out << r.err;
  return programDir.read("page000.prn");
}

TEST(DefaultSettingsFileTest, HoldsThePrintProgramsBuiltInValues) {
  std::string sample = readFile(std::string(QORDA_SOURCE_DIR) + "/samples/qorda.cfg");
  TempDir with, without;
  with.write("qorda.cfg", sample);
  std::string printed = printSample(with);
  EXPECT_FALSE(printed.empty());
  EXPECT_EQ(printSample(without), printed);
  // The build places the same file beside the programs.
  std::string built = std::filesystem::path(QORDAM_BIN).parent_path().string() + "/qorda.cfg";
  EXPECT_EQ(sample, readFile(built));
}

// An installed copy (prefix/bin with the programs, prefix/share/qorda with
// the default qorda.cfg): the sets live in the user's folder, made on
// first use, and the print program started is the one beside the menu.
TEST(InstalledMenuTest, KeepsTheSetsInTheUsersFolderAndStartsThePrintProgramBesideIt) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("p/bin"));
  std::filesystem::create_directories(dir.file("p/share/qorda"));
  std::filesystem::copy_file(QORDAM_BIN, dir.file("p/bin/qordam"));
  chmod(dir.file("p/bin/qordam").c_str(), 0755);
  dir.write("p/bin/qorda", kStandIn);
  chmod(dir.file("p/bin/qorda").c_str(), 0755);
  const std::string defaults = readFile(std::string(QORDA_SOURCE_DIR) + "/samples/qorda.cfg");
  dir.write("p/share/qorda/qorda.cfg", defaults);

  ChildOptions o;
  o.cwd = dir.path;
  o.clearEnvironment = true;
  o.terminal = ChildTerminal::kScreen;
  o.env = {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}, {"HOME", dir.file("home")}};
  ChildProcess menu(dir.file("p/bin/qordam"), {"a.plt"}, o);
  ASSERT_TRUE(menu.waitForOutput(kPrompt, 5000));
  EXPECT_EQ(defaults, dir.read("home/.config/qorda/qorda.cfg"));
  size_t mark = menu.out.size();
  menu.send("r");  // a set without a file gets its form first
  ASSERT_TRUE(menu.waitForOutput("CFG file No.0", 5000, mark));
  mark = menu.out.size();
  menu.send(kEsc);
  ASSERT_TRUE(menu.waitForOutput(kPrompt, 5000, mark));
  EXPECT_TRUE(dir.exists("home/.config/qorda/qorda.000"));
  EXPECT_TRUE(dir.exists("home/.config/qorda/qordam.cfg"));
  menu.send("r");
  EXPECT_EQ(0, menu.waitExit(5000));
  EXPECT_EQ("=qorda.000\na.plt\n", dir.read("p/bin/args.txt"));
  EXPECT_FALSE(dir.exists("p/bin/qorda.000"));
  EXPECT_FALSE(dir.exists("p/share/qorda/qorda.000"));
}

}  // namespace

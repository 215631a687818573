#include "menu/set_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iterator>

#include "platform/fatal.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

using testing::TempDir;

// The 29 lines of a set holding the menu's start values.
std::string startValueText() {
  return "PRINTER=0\r\nOFFSETX=0.00\r\nOFFSETY=0.00\r\nADJUSTX=1.000\r\nADJUSTY=1.000\r\n"
         "MAG=100.00\r\nUNIT=40.00\r\nLFEED=1\r\nROTATE=0\r\nCRT=77.0\r\nSTART=0\r\nCOLOR=7\r\n"
         "EMS=1\r\nPEN1=1\r\nPEN2=2\r\nPEN3=3\r\nPEN4=4\r\nPEN5=5\r\nPEN6=6\r\nPEN7=7\r\nPEN8=8\r\n"
         "LINE1=$FFFFFFFF\r\nLINE2=$FFFFFFFF\r\nLINE3=$FFFFFFFF\r\nLINE4=$FFFFFFFF\r\n"
         "LINE5=$FFFFFFFF\r\nLINE6=$FFFFFFFF\r\nLINE7=$FFFFFFFF\r\nLINE8=$FFFFFFFF\r\n";
}

// The start-value file with one line replaced.
std::string withLine(const std::string& from, const std::string& to) {
  std::string text = startValueText();
  size_t at = text.find(from + "\r\n");
  EXPECT_NE(std::string::npos, at) << from;
  return text.replace(at, from.size(), to);
}

class SetFilesTest : public ::testing::Test {
 protected:
  SetFilesTest() : sets(dir.path + "/") {}
  // Loads set 4 from a file holding `lines`, saves it as set 5, and returns
  // what was written.
  std::string roundTrip(const std::string& lines) {
    dir.write("qorda.004", lines);
    EXPECT_TRUE(loadSet(sets, 4));
    saveSet(sets, 5);
    return dir.read("qorda.005");
  }
  TempDir dir;
  SetFiles sets;
};

TEST_F(SetFilesTest, FileNamesCarryThreeDigits) {
  EXPECT_EQ("/p/qorda.000", setFileName("/p/", 0));
  EXPECT_EQ("/p/qorda.020", setFileName("/p/", 20));
  EXPECT_EQ("/p/qorda.cfg", baseFileName("/p/"));
}

TEST_F(SetFilesTest, ValuesLoadAndWriteBackAsTheMenuWritesThem) {
  struct Case {
    const char* comment;
    const char* line;     // the one line of the set file
    const char* written;  // the line it changes in the saved file ("" none)
    const char* expected;
  } cases[] = {
      {"pen 3 at 0 keeps 3", "PEN3=0", "", ""},
      {"pen 3 at 17 keeps 3", "PEN3=17", "", ""},
      {"pen 16 is the largest", "PEN3=16", "PEN3=3", "PEN3=16"},
      {"index 9 is no pen", "PEN9=2", "", ""},
      {"\"=\" right after PEN is no index", "PEN=2", "", ""},
      {"a pattern of 0 keeps all bits", "LINE1=0", "", ""},
      {"F0F0 is written with eight digits", "LINE2=$F0F0", "LINE2=$FFFFFFFF", "LINE2=$0000F0F0"},
      {"-1 is all bits", "LINE2=-1", "", ""},
      {"MAG 50", "MAG=50", "MAG=100.00", "MAG=50.00"},
      {"MAG 0 is out of range", "MAG=0", "", ""},
      {"START 80 is ten steps", "START=80", "START=0", "START=80"},
      {"START 12 is one step", "START=12", "START=0", "START=8"},
      // The switch is on for any turn and is written back as a quarter turn,
      // which the print program counts (it reads 1 as one degree: no turn).
      {"ROTATE 90 is on", "ROTATE=90", "ROTATE=0", "ROTATE=90"},
      {"an old set's ROTATE 1 is on, written back as 90", "ROTATE=1", "ROTATE=0", "ROTATE=90"},
      {"ROTATE -90 is on", "ROTATE=-90", "ROTATE=0", "ROTATE=90"},
      {"ROTATE 400 is out of range: off", "ROTATE=400", "", ""},
      {"lower-case keywords load", "pen1=2", "PEN1=1", "PEN1=2"},
      {"a blank after = reads as 0", "OFFSETX= 5", "", ""},
      {"negative offsets", "OFFSETX=-12.5", "OFFSETX=0.00", "OFFSETX=-12.50"},
      {"CRT out of range is 77", "CRT=2000", "", ""},
      {"CRT keeps its decimal", "CRT=77.4", "CRT=77.0", "CRT=77.4"},
      {"PRINTER truncates", "PRINTER=2.9", "PRINTER=0", "PRINTER=2"},
      {"PRINTER 5 selects the screen", "PRINTER=5", "", ""},
      {"LFEED out of range is on", "LFEED=7", "", ""},
      {"LFEED 0 is off", "LFEED=0", "LFEED=1", "LFEED=0"},
      {"a bare EMS reads as 0: off", "EMS", "EMS=1", "EMS=0"},
      {"ADJUSTX below 0.5 is 1.0", "ADJUSTX=0.4", "", ""},
      {"ADJUSTY in range", "ADJUSTY=0.5", "ADJUSTY=1.000", "ADJUSTY=0.500"},
      {"UNIT 0 is out of range", "UNIT=0", "", ""},
      {"COLOR in range", "COLOR=3", "COLOR=7", "COLOR=3"},
      {"the menu has no MAXDOT", "MAXDOT=3000", "", ""},
      {"nor keeps OUTPUT", "OUTPUT=x.prn", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    std::string expected = *c.written ? withLine(c.written, c.expected) : startValueText();
    EXPECT_EQ(expected, roundTrip(std::string(c.line) + "\r\n"));
    EXPECT_FALSE(sets.setChanged);
  }
}

TEST_F(SetFilesTest, LinesOfKeywordsTheFormDoesNotShowAreKeptAfterIt) {
  // FULL is not on the form; the set keeps its line as it stands, after
  // the form's 29 lines, and comments and OUTPUT still go.
  EXPECT_EQ(withLine("PEN1=1", "PEN1=2") + "full=1\r\n",
            roundTrip("# the full language\r\nfull=1\r\nPEN1=2\r\nOUTPUT=x\r\n"));
  // The sheet's keywords likewise, in their order.
  EXPECT_EQ(withLine("PEN1=1", "PEN1=1") + "paper=a4l\r\nMARGIN=8\r\nFIT=1\r\nTILE=1\r\n",
            roundTrip("paper=a4l\r\nMARGIN=8\r\nFIT=1\r\nTILE=1\r\n"));
  // From the base file too, and saved again as itself.
  dir.write("qorda.cfg", "FULL=1\nPRINTER=1\n");
  ASSERT_TRUE(loadSet(sets, 6));
  EXPECT_TRUE(sets.setChanged);
  saveSet(sets, 6);
  const std::string once = dir.read("qorda.006");
  EXPECT_EQ(withLine("PRINTER=0", "PRINTER=1") + "FULL=1\r\n", once);
  ASSERT_TRUE(loadSet(sets, 6));
  saveSet(sets, 6);
  EXPECT_EQ(once, dir.read("qorda.006"));
}

TEST_F(SetFilesTest, TheLaterOfTwoLinesWins) {
  EXPECT_EQ(withLine("PEN1=1", "PEN1=4"), roundTrip("PEN1=3\r\nPEN1=4\r\n"));
}

TEST_F(SetFilesTest, NothingOfThePreviousSetSurvivesALoad) {
  dir.write("qorda.001", "PEN1=9\r\nMAG=300\r\n");
  ASSERT_TRUE(loadSet(sets, 1));
  EXPECT_EQ(3.0, sets.settings.magnification);
  EXPECT_EQ(startValueText(), roundTrip("COMMENT\r\n"));
}

TEST_F(SetFilesTest, ASetWithoutAFileComesFromTheBaseFile) {
  dir.write("qorda.cfg", "PRINTER=1\nLFEED=0\n");
  ASSERT_FALSE(setExists(sets, 7));
  ASSERT_TRUE(loadSet(sets, 7));
  EXPECT_TRUE(sets.setChanged);
  EXPECT_EQ(1, sets.settings.printerNo);
  saveSet(sets, 7);
  EXPECT_TRUE(setExists(sets, 7));
  EXPECT_EQ(withLine("LFEED=1", "LFEED=0").replace(0, 9, "PRINTER=1"), dir.read("qorda.007"));
  // Its own file now wins over the base file.
  ASSERT_TRUE(loadSet(sets, 7));
  EXPECT_FALSE(sets.setChanged);
}

TEST_F(SetFilesTest, NeitherFileIsAFailureThatTouchesNothing) {
  EXPECT_FALSE(loadSet(sets, 3));
  EXPECT_FALSE(dir.exists("qorda.003"));
  // Named as the print program names it, with where it comes from.
  EXPECT_EQ("/opt/q/qorda.cfg not found. make sample or the package installs it.",
            noBaseFileMessage("/opt/q/"));
}

TEST_F(SetFilesTest, DeleteErasesOnlyAnExistingFile) {
  dir.write("qorda.002", "PEN1=2\r\n");
  deleteSet(sets, 2);
  EXPECT_FALSE(dir.exists("qorda.002"));
  deleteSet(sets, 2);  // nothing to erase: no error
}

TEST_F(SetFilesTest, LongLinesAreCutAt255) {
  // The value's digits past byte 255 are not read.
  std::string line = "MAG=" + std::string(249, '0') + "50" + "0";
  ASSERT_EQ(256u, line.size());
  EXPECT_EQ(withLine("MAG=100.00", "MAG=50.00"), roundTrip(line + "\r\n"));
}

// A write that fails part way (a file size limit, as a full disk would):
// the old set file stays whole and the menu has the line to show.
TEST_F(SetFilesTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  dir.write("qorda.003", "PRINTER=2\r\n");
  struct rlimit saved;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  auto* savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
  bool saved3 = saveSet(sets, 3);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);

  EXPECT_FALSE(saved3);
  EXPECT_EQ("PRINTER=2\r\n", dir.read("qorda.003"));
  EXPECT_EQ(programName() + ": " + dir.path + "/qorda.003 not saved (File too large, error 27); " +
                "the old file is kept.",
            sets.saveFailure);
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path),
                             std::filesystem::directory_iterator()));
}

}  // namespace
}  // namespace qorda

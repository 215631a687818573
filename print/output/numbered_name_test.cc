/*
 * Checks how a counter is worked into a file name, how a free name is claimed, and the line for a
 * base with no number left. Naming and that line are tested on plain strings; claiming needs real
 * directory entries, made in a temporary directory. The claim test carries one counter through its
 * successive calls, so its steps depend on their order.
 */
#include "print/output/numbered_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

TEST(NumberedName, PutsTheWholeCounterBeforeTheExtension) {
  EXPECT_EQ("OUT000.PRN", numberedName("OUT.PRN", 0));
  EXPECT_EQ("OUT001.PRN", numberedName("OUT.PRN", 1));
  EXPECT_EQ("OUT1000.PRN", numberedName("OUT.PRN", 1000));
  EXPECT_EQ("myplot000.prn", numberedName("myplot.prn", 0));
  EXPECT_EQ("averylongname007.p", numberedName("averylongname.p", 7));
  EXPECT_EQ("ESC/P24(15)000", numberedName("ESC/P24(15)", 0));
  // The last dot, at 3, lies before the file name's start at 6, so it counts as no extension.
  EXPECT_EQ("dir.d/out003", numberedName("dir.d/out", 3));
}

TEST(NumberedName, TheCounterGoesBeforeTheLastDotOfTheFileName) {
  EXPECT_EQ("a.b000.prn", numberedName("a.b.prn", 0));
  EXPECT_EQ("out.tar000.gz", numberedName("out.tar.gz", 0));
  EXPECT_EQ("286x192.5_lh000.png", numberedName("286x192.5_lh.png", 0));
  EXPECT_EQ("v1.2/page.x/out005", numberedName("v1.2/page.x/out", 5));
  // Here the dot is the name's first character, so the counter goes to the end.
  EXPECT_EQ("dir.d/.prn000", numberedName("dir.d/.prn", 0));
  EXPECT_EQ("out001.", numberedName("out.", 1));
}

TEST(NumberedName, FindsTheLowestFreeNumberAndGivesUpPast32767) {
  testing::TempDir dir;
  dir.write("OUT000.PRN", "");
  dir.write("OUT001.PRN", "");
  // A dangling link and a directory are taken names too: nothing is
  // written through the link.
  ASSERT_EQ(0, ::symlink(dir.file("elsewhere").c_str(), dir.file("OUT002.PRN").c_str()));
  ASSERT_EQ(0, ::mkdir(dir.file("OUT003.PRN").c_str(), 0777));
  int16_t counter = 0;
  std::string name;
  ASSERT_TRUE(claimFreeNumberedName(dir.file("OUT.PRN"), counter, name));
  // Numbers 0 to 3 each fail with EEXIST, which moves the counter on to 4.
  EXPECT_EQ(4, counter);
  EXPECT_EQ(dir.file("OUT004.PRN"), name);
  EXPECT_TRUE(pathExists(name));
  EXPECT_FALSE(pathExists(dir.file("elsewhere")));
  // The claimed name is taken for the next claim.
  ASSERT_TRUE(claimFreeNumberedName(dir.file("OUT.PRN"), counter, name));
  EXPECT_EQ(5, counter);
  dir.write("OUT32767.PRN", "");
  // The limit is checked before the increment, so the int16_t counter cannot overflow.
  counter = 32767;
  EXPECT_FALSE(claimFreeNumberedName(dir.file("OUT.PRN"), counter, name));
}

TEST(NumberedName, TheLineForAFullBaseNamesTheLastNumber) {
  EXPECT_EQ("\rOUT.PRN: no free output file name up to OUT32767.PRN.\n",
            noFreeNameLine("OUT.PRN", "output file"));
}

}  // namespace
}  // namespace qorda

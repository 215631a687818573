#include "print/driver/run_file.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ("dir.d/out003", numberedName("dir.d/out", 3));
  EXPECT_EQ("out000.tar.gz", numberedName("out.tar.gz", 0));
}

TEST(NumberedName, FindsTheLowestFreeNumberAndGivesUpPast32767) {
  testing::TempDir dir;
  dir.write("OUT000.PRN", "");
  dir.write("OUT001.PRN", "");
  int16_t counter = 0;
  std::string name;
  ASSERT_TRUE(findFreeNumberedName(dir.file("OUT.PRN"), counter, name));
  EXPECT_EQ(2, counter);
  EXPECT_EQ(dir.file("OUT002.PRN"), name);
  dir.write("OUT32767.PRN", "");
  counter = 32767;
  EXPECT_FALSE(findFreeNumberedName(dir.file("OUT.PRN"), counter, name));
}

TEST(LastBandIndex, EndsNearTheSmallerOfWindowAndDrawing) {
  RunSettings s;
  s.dotsPerUnit = 1;
  s.bandHeight = 96;
  PlotterState p;
  EXPECT_EQ(0, lastBandIndex(s, p, 0));  // zero window: one band
  p.windowX2 = 1000;
  EXPECT_EQ(1, lastBandIndex(s, p, 100));    // drawing ends first: (100 + 8) div 96
  EXPECT_EQ(10, lastBandIndex(s, p, 5000));  // window ends first: 1008 div 96
  p.windowX1 = 2000;
  EXPECT_EQ(-10, lastBandIndex(s, p, 0));  // far edge before near one: (-1000 + 8) div 96
  p.windowX1 = 0;
  p.windowX2 = 1e300;  // held at the ends, never undefined
  EXPECT_EQ(0, lastBandIndex(s, p, 0));
}

}  // namespace
}  // namespace qorda

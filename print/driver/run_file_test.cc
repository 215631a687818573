#include "print/driver/run_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "testing/fakes.h"
#include "testing/temp_dir.h"

namespace qorda {
namespace {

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

// A job on fresh records, run in a temporary directory with a clock that
// ticks only when told.
struct JobFixture {
  JobFixture() { job->programDir = dir.path + "/"; }
  testing::TempDir dir;
  testing::RecordingOutput console;
  testing::RecordingOutput errors;
  testing::ScriptedKeys keys;
  testing::FakeClock clock;
  std::unique_ptr<PrintJob> job =
      std::make_unique<PrintJob>(console, errors, keys, Environment{}, clock);
};

TEST(RunFile, TheElapsedTimeIsTheClocksAndNotTheMachines) {
  JobFixture f;
  f.dir.write("a.plt", "IN;PU0,0;PD100,0;");
  f.clock.stepPerReading = 3725;  // the run ends 1 hour, 2 minutes and 5 seconds after it began
  ASSERT_EQ(0, runPrintProgram(*f.job, {"-OUTPUT=" + f.dir.file("o.prn"), f.dir.file("a.plt")}));
  EXPECT_NE(std::string::npos,
            f.console.text.find("\ra.plt           1 unit use.         01:02:05\n"))
      << f.console.text;
  EXPECT_EQ(12 * 3600, f.job->run.startSeconds);
}

TEST(RunFile, PageGeometryTurnsTheWindowForQuarterTurnsAndLeavesThePlotAlone) {
  JobFixture f;
  RunSettings& s = f.job->settings;
  s.dotsPerUnit = 1;
  s.maxDot = 2000;
  s.bandHeight = 96;
  PlotterState& p = f.job->plotter;
  p.windowX2 = 1000;  // 1000 rows by 500 columns as read
  p.windowY2 = 500;
  f.job->bands.maxUnitRow = 5000;

  p.rotationQuadrant = 1;
  PageGeometry page = pageGeometry(*f.job);
  EXPECT_EQ((1000 + 8) / 96, page.lastBand);
  EXPECT_EQ(500 + 8, f.job->bands.ColumnHigh);
  EXPECT_EQ(0, f.job->bands.ColumnLow);

  for (int quadrant : {2, -4}) {
    p.rotationQuadrant = static_cast<int16_t>(quadrant);
    page = pageGeometry(*f.job);
    EXPECT_EQ((500 + 8) / 96, page.lastBand) << quadrant;
    EXPECT_EQ(1000 + 8, f.job->bands.ColumnHigh) << quadrant;
    EXPECT_FALSE(page.cut);
  }
  EXPECT_EQ(1000, p.windowX2);  // a later page of the same plot starts from the window as read

  p.rotationQuadrant = 1;
  p.windowX2 = 30000;
  f.job->bands.maxUnitRow = 30000;
  page = pageGeometry(*f.job);
  EXPECT_EQ(kBandCount - 1, page.lastBand);  // the band lists end there
  EXPECT_TRUE(page.cut);
}

}  // namespace
}  // namespace qorda

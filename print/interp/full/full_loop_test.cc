#include "print/interp/full/full_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/full_fixture.h"

namespace qorda {
namespace {

using testing::DotLine;
using testing::FullFixture;

// Files that are PCL with HP-GL/2 inside print their HP-GL/2 and nothing of
// the PCL around it, though it holds letters that read as commands.
TEST(FullLoop, PrintsTheHpgl2InsidePcl) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<DotLine> lines;
  };
  const std::vector<Case> cases = {
      {"the IN right after ESC % 0 B is read; PCL text and escapes between the parts are not",
       "\x1b"
       "E\x1b&l1O\n\x1b%0BIN;PD100,50;\x1b%1APA0,0;PD9,9;\x1b%0BPD200,50;\x1b%0A\x1b"
       "E",
       {{0, 0, 100, 50}, {100, 50, 200, 50}}},
      {"raster rows carry their byte count",
       "\x1b%0APD;\x1b*b6WPD5,5;\x1b%0BPD10,0;",
       {{0, 0, 10, 0}}},
      {"PJL lines after the universal exit, then HP-GL/2 entered by PJL",
       "\x1b%-12345X@PJL SET PAPER=A4\r\n@PJL ENTER LANGUAGE=HPGL2\r\nIN;PD10,0;\x1b%-12345X",
       {{0, 0, 10, 0}}},
      {"a reset is IN: the pen goes home and lifts",
       "\x1b%0BPD10,0;\x1b"
       "E\x1b%0BPR10,10;PD10,0;",
       {{0, 0, 10, 0}, {10, 10, 20, 10}}},
      {"device control inside HP-GL/2",
       "IN;\x1b.I81;;17:\x1b.N;19:\x1b.(PD10,0;\x1b.M:PD20,0;",
       {{0, 0, 10, 0}, {10, 0, 20, 0}}},
  };
  for (const Case& c : cases) {
    FullFixture f;
    EXPECT_EQ(c.lines, f.lines(c.bytes)) << c.what;
  }
}

}  // namespace
}  // namespace qorda

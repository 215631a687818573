#include "print/interp/full/pcl_escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace qorda {
namespace {

// What the full language's command loop sees of a file holding `bytes`, read
// through a buffer of `size`: the HP-GL/2 text between the escapes, and one
// letter per escape (N nothing, R reset, B enter HP-GL/2, A leave it).  The
// file starts in HP-GL/2; after A or R it is PCL text until a B.
struct Seen {
  std::string hpgl;
  std::string events;
};

Seen walk(const std::string& bytes, size_t size) {
  testing::TempDir dir;
  dir.write("plot", bytes);
  std::vector<uint8_t> buffer(size);
  PlotFileReader reader;
  reader.setBuffer(buffer.data(), buffer.size());
  EXPECT_TRUE(reader.open(dir.file("plot")));
  Seen seen;
  bool inHpgl = true;
  // Each turn consumes at least one byte when the reader works; the bound turns a reader that
  // stops advancing into a failed comparison instead of a hang.
  for (int guard = 0; guard < 10000; ++guard) {
    if (inHpgl) {
      int16_t b = reader.nextByte();
      if (b == kEndOfFile) break;
      if (b != 0x1B) {
        seen.hpgl.push_back(static_cast<char>(b));
        continue;
      }
    } else if (!skipPclText(reader)) {
      break;
    }
    // Both branches arrive with the ESC already consumed, as readPclEscape requires. An ESC as the
    // file's last byte therefore counts as N in HP-GL/2, while in PCL skipPclText reports the end
    // and no letter is added.
    switch (readPclEscape(reader)) {
      case PclEvent::kNone:
        seen.events += 'N';
        break;
      case PclEvent::kReset:
        seen.events += 'R';
        inHpgl = false;
        break;
      case PclEvent::kEnterHpgl:
        seen.events += 'B';
        inHpgl = true;
        break;
      case PclEvent::kLeaveHpgl:
        seen.events += 'A';
        inHpgl = false;
        break;
    }
  }
  reader.close();
  return seen;
}

TEST(PclEscapes, StepsOverThePclAroundHpgl2) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* hpgl;
    const char* events;
  };
  // The literals break between "\x1b" and "E" because E is a hex digit and would be taken into the
  // escape. In the raster case, ESC * b 5 W must swallow the five bytes ESC % 0 B X; if they were
  // read as an escape, an extra B would appear among the events.
  const std::vector<Case> cases = {
      {"gnuplot's pcl5 terminal: reset, page set-up, HP-GL/2 entered twice, PCL text between",
       "\x1b"
       "E\x1b&l1X\x1b&l1O\n\x1b%0B\x1b%0BIN;SP1;\x1b%1A\x1b&l0H\n\x1b%0A\x1b"
       "E\n",
       "IN;SP1;", "RNNBBANAR"},
      {"pstoedit's HP-GL/2: the IN right after ESC % 0 B is kept",
       "\x1b"
       "E\x1b%0BIN;PU;\x1b%0A\x1b"
       "E",
       "IN;PU;", "RBAR"},
      {"gnuplot's ESC % -1 B enters HP-GL/2 as well",
       "\x1b"
       "E\x1b%-1BIN;\x1b%0A",
       "IN;", "RBA"},
      {"raster data skipped by its count, though it holds escapes and letters; combined "
       "escapes with lower-case parameters; a plane and transparent data",
       "\x1b%0BPD;\x1b%0A\x1b*r1A\x1b*b5W\x1b%0BX\x1b*b2m3W\x1bIN\x1b*b2V\x1b%\x1b&p3XPU;\x1b*rB"
       "\x1b(s18W" +
           std::string(18, 'B') + "\x1b%1BPU;",
       "PD;PU;", "BANNNNNNNB"},
      {"the universal exit, PJL lines, PJL entering HP-GL/2 straight after",
       "\x1b%-12345X@PJL JOB\r\n@pjl enter language = hpgl2\r\nIN;PA0,0;\x1b%-12345X@PJL EOJ\r\n"
       "\x1b%-12345X",
       "IN;PA0,0;", "BAA"},
      {"the universal exit, PJL entering PCL, then the reset and HP-GL/2",
       "\x1b%-12345X@PJL ENTER LANGUAGE=PCL\n\x1b"
       "E\x1b%0BSP1;",
       "SP1;", "ARB"},
      {"device control with and without parameters, ended by ':' or by the next command",
       "IN;\x1b.I81;;17:\x1b.N;19:\x1b.(\x1b.@;0:SP1;\x1b.YPA;\x1b.M:PD;\x1b.B", "IN;SP1;PA;PD;",
       "NNNNNNN"},
      {"a broken escape leaves the next ESC to the loop", "\x1b&l1\x1b%0BPU;", "PU;", "NB"},
      {"an ESC before a control byte or at the end takes nothing", "PU;\x1b\nPD;\x1b", "PU;\nPD;",
       "NN"},
      {"a data count beyond the end of the file ends it", "\x1b*b100WABC", "", "N"},
  };
  for (const Case& c : cases) {
    // Each case fits whole in 9120 bytes, so a mismatch at size 2 alone points to reading across a
    // block border.
    for (size_t size : {size_t{9120}, size_t{2}}) {  // also every escape across blocks
      Seen seen = walk(c.bytes, size);
      EXPECT_EQ(c.hpgl, seen.hpgl) << c.what << " (buffer " << size << ")";
      EXPECT_EQ(c.events, seen.events) << c.what << " (buffer " << size << ")";
    }
  }
}

}  // namespace
}  // namespace qorda

// The PCL around HP-GL/2 that the full language's command loop steps over:
// the reset, the switches into and out of HP-GL/2, the universal exit with
// its PJL lines, raster data with its byte count, and the device-control
// escapes ESC "." with their parameters.
#ifndef QORDA_PRINT_INTERP_FULL_PCL_ESCAPES_H_
#define QORDA_PRINT_INTERP_FULL_PCL_ESCAPES_H_

#include "print/interp/plot_file_reader.h"

namespace qorda {

enum class PclEvent {
  kNone,       // an escape stepped over that changes nothing
  kReset,      // ESC E: the printer reset (the interpreter resets as IN does)
  kEnterHpgl,  // ESC % # B: HP-GL/2 follows
  kLeaveHpgl,  // ESC % # A, ESC % -12345 X: PCL (or PJL) follows
};

// With the reader just past an ESC byte: reads the rest of the escape and
// whatever data it carries, and says what it was.
PclEvent readPclEscape(PlotFileReader& reader);

// Outside HP-GL/2: skips bytes up to and including the next ESC.  False at
// the end of the file.
bool skipPclText(PlotFileReader& reader);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_PCL_ESCAPES_H_

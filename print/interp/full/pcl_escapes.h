// The PCL around HP-GL/2 that the full language's command loop steps over:
// the reset, the switches into and out of HP-GL/2, the universal exit with
// its PJL lines, raster and other data with its byte count, and the
// device-control escapes ESC "." with their parameters.
//
// An escape is read whole and nothing after it: a byte that cannot belong
// to it (a malformed escape, another ESC) is left for the command loop.
#ifndef QORDA_PRINT_INTERP_FULL_PCL_ESCAPES_H_
#define QORDA_PRINT_INTERP_FULL_PCL_ESCAPES_H_

#include "print/interp/plot_file_reader.h"

namespace qorda {

enum class PclEvent {
  kNone,       // an escape stepped over that changes nothing
  kReset,      // ESC E: the printer reset (the interpreter resets as IN
               // does); what follows is PCL until ESC % # B
  kEnterHpgl,  // ESC % # B, or PJL's ENTER LANGUAGE = HPGL2: HP-GL/2 follows
  kLeaveHpgl,  // ESC % # A, ESC % -12345 X: PCL (or PJL) follows
};

// With the reader just past an ESC byte: reads the rest of the escape and
// whatever data it carries (the byte count of ESC * b # W and of every
// escape with a data count; the PJL lines after the universal exit), and
// says what it was.
PclEvent readPclEscape(PlotFileReader& reader);

// Outside HP-GL/2: skips bytes up to and including the next ESC.  False at
// the end of the file.
bool skipPclText(PlotFileReader& reader);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_PCL_ESCAPES_H_

// libFuzzer target: an HP-GL/2 file through the full language and the
// sheets to the printer byte streams, with settings from the input's first
// bytes.
#include "fuzz/fuzz_main.h"

QORDA_FUZZ_TARGET(qorda::fuzz::checkFullPlot)

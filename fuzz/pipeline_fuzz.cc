// libFuzzer target: an HP-GL file through the whole print pipeline to the
// printer byte stream, with settings from the input's first bytes.
#include "fuzz/fuzz_main.h"

QORDA_FUZZ_TARGET(qorda::fuzz::checkPipeline)

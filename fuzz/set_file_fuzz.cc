// libFuzzer target: a set file into the menu's settings and back.
#include "fuzz/fuzz_main.h"

QORDA_FUZZ_TARGET(qorda::fuzz::checkSetFile)

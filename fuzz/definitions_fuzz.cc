// libFuzzer target: a printer definition file into the four records.
#include "fuzz/fuzz_main.h"

QORDA_FUZZ_TARGET(qorda::fuzz::checkDefinitionFile)

// libFuzzer target: settings lines into the print program's settings.
#include "fuzz/fuzz_main.h"

QORDA_FUZZ_TARGET(qorda::fuzz::checkSettingsLines)

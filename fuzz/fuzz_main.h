// The libFuzzer entry point of one target: a failed check is reported and
// aborts, so the fuzzer keeps the input as a crash.
#ifndef QORDA_FUZZ_FUZZ_MAIN_H_
#define QORDA_FUZZ_FUZZ_MAIN_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/input_checks.h"

#define QORDA_FUZZ_TARGET(check)                                                            \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                 \
    std::string fault = check(std::string_view(reinterpret_cast<const char*>(data), size)); \
    if (!fault.empty()) {                                                                   \
      std::fprintf(stderr, "check failed: %s\n", fault.c_str());                            \
      std::abort();                                                                         \
    }                                                                                       \
    return 0;                                                                               \
  }

#endif  // QORDA_FUZZ_FUZZ_MAIN_H_

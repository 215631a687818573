// A bare command loop for the tests of one family of commands: writes the
// plot file, reads it to its end, passes over blanks and ';' between
// commands and hands each two-letter mnemonic to the caller, which reads
// its parameters.
#ifndef QORDA_TESTING_MNEMONIC_LOOP_H_
#define QORDA_TESTING_MNEMONIC_LOOP_H_

#include <cstdint>
#include <string>
#include <vector>

#include "print/interp/plot_file_reader.h"
#include "print/interp/scanner.h"
#include "testing/temp_dir.h"

namespace qorda::testing {

class MnemonicLoop {
 public:
  // Runs `hpgl` through `reader` and `scanner`; `command(first, second)`
  // is called for every mnemonic.
  template <typename Command>
  void run(const std::string& hpgl, PlotFileReader& reader, ParamScanner& scanner,
           Command command) {
    dir.write("plot", hpgl);
    buffer.assign(9120, 0);
    reader.setBuffer(buffer.data(), buffer.size());
    if (!reader.open(dir.file("plot"))) return;
    scanner.lookahead = kNoByteHeld;
    for (;;) {
      if (scanner.lookahead == kNoByteHeld) scanner.lookahead = reader.nextByte();
      int16_t a = scanner.lookahead;
      scanner.lookahead = kNoByteHeld;
      if (a == kEndOfFile) break;
      if (a <= ' ' || a == ';') continue;
      int16_t b = reader.nextByte();
      if (b == kEndOfFile) break;
      command(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
    }
    reader.close();
  }

 private:
  TempDir dir;
  std::vector<uint8_t> buffer;
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_MNEMONIC_LOOP_H_

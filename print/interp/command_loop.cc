#include "print/interp/command_loop.h"

#include <string>

#include "common/text.h"

namespace qorda {
namespace {

constexpr int kProgressEvery = 200;

// Control bytes and the blank, except ESC, and ";" separate commands.
bool isSkipByte(int16_t b) {
  return (b >= 0x00 && b <= 0x1A) || (b >= 0x1C && b <= 0x20) || b == ';';
}

bool endsDeviceControl(int16_t d) {
  return d == '@' || d == 'H' || d == 'I' || d == 'M' || d == 'N';
}

}  // namespace

void interpretPlotFile(CommandLoop& loop) {
  loop.table.startOfFile();
  ParamScanner& s = loop.scanner;
  s.lookahead = kNoByteHeld;
  int n = 0;
  for (;;) {
    if (s.lookahead == kNoByteHeld) s.lookahead = loop.reader.nextByte();
    int16_t b = s.lookahead;
    s.lookahead = kNoByteHeld;
    if (b != kEndOfFile && isSkipByte(b)) continue;
    int16_t c = loop.reader.nextByte();
    if (c > 0) {
      if (b == '#' && c == '#') {
        // A comment ends at the next carriage return or line feed: files
        // here end their lines with LF alone, and a comment running to the
        // next CR would swallow the rest of such a file.
        for (;;) {
          int16_t x = loop.reader.nextByte();
          if (x == kEndOfFile || x == '\r' || x == '\n') break;
        }
      } else if (b == 0x1B && c == '.') {
        int16_t d = loop.reader.nextByte();
        if (endsDeviceControl(d)) loop.reader.skipPast(':');
      } else if (!loop.table.execute(static_cast<uint8_t>(b), static_cast<uint8_t>(c))) {
        skipParameters(s);
      }
      n = (n + 1) % kProgressEvery;
      if (n == 0) {
        loop.console.write(rightAligned(loop.store.unitCount, 10) + std::string(10, '\b'));
        if (stopRequested(loop.keyboard)) return;
      }
    }
    if (c == kEndOfFile) return;
  }
}

}  // namespace qorda

#include "print/interp/full/full_loop.h"

#include <string>

#include "common/text.h"

namespace qorda {
namespace {

constexpr int kProgressEvery = 200;
constexpr int16_t kEsc = 0x1B;

bool isLetter(int16_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
uint8_t upper(int16_t b) { return static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b); }

int16_t take(ParamScanner& s) {
  if (s.lookahead == kNoByteHeld) return s.reader.nextByte();
  const int16_t b = s.lookahead;
  s.lookahead = kNoByteHeld;
  return b;
}

// An escape sequence of the printer language around the plot: the
// device-control escapes ESC "." of the pen plotters (to their ":" where
// they have parameters) and PCL's ESC with a parameter group up to its
// final capital letter; everything in it is stepped over.
void skipEscape(ParamScanner& s) {
  const int16_t c = s.reader.nextByte();
  if (c == '.') {
    const int16_t d = s.reader.nextByte();
    if (d == '@' || d == 'H' || d == 'I' || d == 'M' || d == 'N') s.reader.skipPast(':');
    return;
  }
  if (c >= 0x21 && c <= 0x2F) {
    for (;;) {
      const int16_t d = s.reader.nextByte();
      if (d == kEndOfFile || (d >= 'A' && d <= 'Z') || d == kEsc) return;
    }
  }
}

}  // namespace

FullLoopEnd interpretFullPlot(CommandLoop& loop, FullCommands& commands, bool fromStart) {
  ParamScanner& s = loop.scanner;
  if (fromStart) {
    s.lookahead = kNoByteHeld;
    commands.startOfFile();
  }
  int n = 0;
  for (;;) {
    const int16_t b = take(s);
    if (b == kEndOfFile) {
      commands.finish();
      return FullLoopEnd::kFileEnd;
    }
    if (b == kEsc) {
      skipEscape(s);
      continue;
    }
    if (!isLetter(b)) continue;
    const int16_t c = take(s);
    if (!isLetter(c)) {
      // Not a mnemonic: the second byte may start the next one.
      s.lookahead = c;
      continue;
    }
    if (!commands.execute(upper(b), upper(c))) skipParameters(s);
    n = (n + 1) % kProgressEvery;
    if (n == 0) {
      loop.console.write(rightAligned(loop.store.unitCount, 10) + std::string(10, '\b'));
      if (stopRequested(loop.keyboard)) return FullLoopEnd::kStopped;
    }
    if (commands.takePageEnd()) return FullLoopEnd::kPageEnd;
  }
}

}  // namespace qorda

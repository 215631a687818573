#include "print/interp/full/full_loop.h"

#include <string>

#include "common/text.h"
#include "print/interp/full/pcl_escapes.h"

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
      // The PCL around the plot: a reset is IN, and after it (or after a
      // switch to PCL) the bytes up to the switch back are not HP-GL/2.
      PclEvent e = readPclEscape(s.reader);
      while (e == PclEvent::kReset || e == PclEvent::kLeaveHpgl) {
        if (e == PclEvent::kReset) commands.reset();
        e = PclEvent::kNone;
        while (e != PclEvent::kEnterHpgl && e != PclEvent::kReset) {
          if (!skipPclText(s.reader)) break;
          e = readPclEscape(s.reader);
        }
        if (e == PclEvent::kNone) break;  // the end of the file
      }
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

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

// In PCL, between HP-GL/2 parts: steps over the text (a byte the scanner
// holds included) up to the next ESC; false at the end of the file.
bool nextEscapeInPcl(ParamScanner& s) {
  const int16_t held = s.lookahead;
  s.lookahead = kNoByteHeld;
  if (held == kEsc) return true;
  if (held == kEndOfFile) return false;
  return skipPclText(s.reader);
}

}  // namespace

FullLoopEnd interpretFullPlot(CommandLoop& loop, FullCommands& commands, bool fromStart) {
  ParamScanner& s = loop.scanner;
  if (fromStart) {
    s.lookahead = kNoByteHeld;
    commands.startOfFile();
  }
  int n = 0;
  // A page ends only at a command, so that each call starts in HP-GL/2.
  bool inPcl = false;
  for (;;) {
    int16_t b = kEsc;
    if (!inPcl) b = take(s);
    if (b == kEndOfFile || (inPcl && !nextEscapeInPcl(s))) {
      commands.finish();
      return FullLoopEnd::kFileEnd;
    }
    if (b == kEsc) {
      switch (readPclEscape(s.reader)) {
        case PclEvent::kNone:
          break;
        case PclEvent::kReset:
          commands.execute('I', 'N');
          inPcl = true;
          break;
        case PclEvent::kEnterHpgl:
          inPcl = false;
          break;
        case PclEvent::kLeaveHpgl:
          inPcl = true;
          break;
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

#include "platform/key_sequences.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/shift_jis_text.h"

namespace qorda {
namespace {

constexpr int kEscape = 0x1B;
constexpr int kBackspace = 0x08;
constexpr int kDelete = 0x7F;

// The key of a CSI sequence (ESC [ params final).
int csiCode(const std::string& params, int final) {
  bool ctrl = params == "1;5" || params == "5";
  switch (final) {
    case 'A':
      return kCodeUp;
    case 'B':
      return kCodeDown;
    case 'C':
      return ctrl ? kCodeCtrlRight : kCodeRight;
    case 'D':
      return ctrl ? kCodeCtrlLeft : kCodeLeft;
    case 'H':
      return kCodeHome;
    case 'F':
      return kCodeEnd;
    case 'Z':
      return kCodeShiftTab;
    case '~':
      if (params == "1" || params == "7") return kCodeHome;
      if (params == "2") return kCodeInsert;
      if (params == "3") return kCodeDelete;
      if (params == "4" || params == "8") return kCodeEnd;
      if (params == "5") return kCodePageUp;
      if (params == "6") return kCodePageDown;
      return kCodeUnknown;
    default:
      return kCodeUnknown;
  }
}

// The key of an SS3 sequence (ESC O final), as terminals in application
// cursor mode send the cursor keys.
int ss3Code(int final) {
  switch (final) {
    case 'A':
      return kCodeUp;
    case 'B':
      return kCodeDown;
    case 'C':
      return kCodeRight;
    case 'D':
      return kCodeLeft;
    case 'H':
      return kCodeHome;
    case 'F':
      return kCodeEnd;
    default:
      return kCodeUnknown;
  }
}

}  // namespace

TerminalByteSource::TerminalByteSource() : keys_(std::make_unique<TerminalKeys>()) {}
TerminalByteSource::~TerminalByteSource() = default;
int TerminalByteSource::pollFor(int millis) { return keys_->pollFor(millis); }
bool TerminalByteSource::atEnd() const { return keys_->atEnd(); }

MenuKeys::MenuKeys(TimedByteSource& raw, bool utf8) : raw_(raw), utf8_(utf8) {}

int MenuKeys::poll() {
  if (queue_.empty()) {
    if (raw_.atEnd()) return kEscape;
    readKeyBytes(kPollMillis);
    if (queue_.empty()) return raw_.atEnd() ? kEscape : -1;
  }
  int byte = queue_.front();
  queue_.pop_front();
  return byte;
}

int MenuKeys::wait() {
  while (queue_.empty()) {
    if (raw_.atEnd()) return kEscape;
    readKeyBytes(-1);
  }
  int byte = queue_.front();
  queue_.pop_front();
  return byte;
}

bool MenuKeys::readKeyBytes(int millis) {
  int byte = raw_.pollFor(millis);
  if (byte < 0) return false;
  translate(byte);
  return true;
}

void MenuKeys::queueExtended(int code) {
  queue_.push_back(0);
  queue_.push_back(code);
}

void MenuKeys::translate(int byte) {
  if (byte == kEscape) {
    escapeSequence();
  } else if (byte == kDelete) {
    queue_.push_back(kBackspace);
  } else if (byte == 0) {
    // Ctrl-@ would start an extended pair of its own.
    queueExtended(kCodeUnknown);
  } else if (utf8_ && byte >= 0x80) {
    utf8Character(byte);
  } else {
    queue_.push_back(byte);
  }
}

void MenuKeys::escapeSequence() {
  // A byte there at once came with the ESC, as the terminal sends Alt with
  // a key; the sequence time is for the bytes of a cursor key that a slow
  // line splits.
  int next = raw_.pollFor(0);
  bool together = next >= 0;
  if (!together) next = raw_.pollFor(kSequenceMillis);
  if (next < 0) {
    queue_.push_back(kEscape);
    return;
  }
  if (next == '[') {
    std::string params;
    for (;;) {
      int b = raw_.pollFor(kSequenceMillis);
      if (b < 0) {
        queueExtended(kCodeUnknown);
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        queueExtended(csiCode(params, b));
        return;
      }
      params.push_back(static_cast<char>(b));
    }
  }
  if (next == 'O') {
    int b = raw_.pollFor(kSequenceMillis);
    queueExtended(b < 0 ? kCodeUnknown : ss3Code(b));
    return;
  }
  // Alt with a printable key: no Alt binding exists, so it is the key
  // alone.  Anything else (a second ESC, Enter, a control key, a key typed
  // after ESC) comes after the ESC key itself.
  if (together && next >= 0x20 && next <= 0x7E) {
    queue_.push_back(next);
    return;
  }
  queue_.push_back(kEscape);
  translate(next);
}

void MenuKeys::utf8Character(int lead) {
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  // A stray continuation byte is no character.
  if (length == 0) return;
  std::string text(1, static_cast<char>(lead));
  while (static_cast<int>(text.size()) < length) {
    int b = raw_.pollFor(kSequenceMillis);
    if (b < 0) return;
    if ((b & 0xC0) != 0x80) {
      translate(b);
      return;
    }
    text.push_back(static_cast<char>(b));
  }
  for (char c : utf8ToSjis(text)) queue_.push_back(static_cast<unsigned char>(c));
}

}  // namespace qorda

/*
 * Polls a keyboard through a one-byte buffer in which FFh means empty, and latches the user's
 * stop.
 */
#include "common/keys.h"

namespace qorda {

bool keyPressed(Keyboard& keyboard) {
  keyboard.keyBuffer = kKeyEmpty;
  int key = keyboard.source.poll();
  if (key < 0) return false;
  keyboard.keyBuffer = key;
  return true;
}

int readKey(Keyboard& keyboard) {
  if (keyboard.keyBuffer == kKeyEmpty) {
    int key = keyboard.source.wait();
    return key < 0 ? kKeyEmpty : key;
  }
  int key = keyboard.keyBuffer;
  keyboard.keyBuffer = kKeyEmpty;
  return key;
}

bool stopRequested(Keyboard& keyboard) {
  if (keyPressed(keyboard)) {
    // The key is consumed whatever it is, so one other than ESC is lost here.
    if (readKey(keyboard) == kKeyEsc) keyboard.stopFlag = true;
  }
  return keyboard.stopFlag;
}

}  // namespace qorda

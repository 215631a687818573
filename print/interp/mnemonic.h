// A two-letter mnemonic as one number, so that the command tables can
// switch on it: the first letter in the high byte.
#ifndef QORDA_PRINT_INTERP_MNEMONIC_H_
#define QORDA_PRINT_INTERP_MNEMONIC_H_

#include <cstdint>

namespace qorda {

constexpr uint16_t mnemonic(char first, char second) {
  return static_cast<uint16_t>(static_cast<uint8_t>(first) << 8 | static_cast<uint8_t>(second));
}

// The letter c in upper case; any other byte as it is.
constexpr uint8_t upperLetter(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 0x20) : c;
}

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_MNEMONIC_H_

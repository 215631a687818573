// The start values of the pen and pattern tables, the same in the print
// program's settings and in the menu's sets.
#ifndef QORDA_COMMON_SETTINGS_DEFAULTS_H_
#define QORDA_COMMON_SETTINGS_DEFAULTS_H_

#include <array>
#include <cstdint>

namespace qorda {

// Pen i uses shape i; every line pattern is solid.
constexpr std::array<uint8_t, 8> kDefaultPenWidthTable{0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::array<uint32_t, 8> kDefaultLinePatternTable{
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

}  // namespace qorda

#endif  // QORDA_COMMON_SETTINGS_DEFAULTS_H_

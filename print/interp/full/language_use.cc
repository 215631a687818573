#include "print/interp/full/language_use.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qorda {

namespace {

// Scaling, sheet and page commands, curves, pen widths and line types,
// polygons and fills, and the label commands the specified set skips.
constexpr std::string_view kFullOnly[] = {
    "SC", "IP", "IR", "PS", "PG", "FR", "AF", "AH", "AT", "RT", "BZ", "BR", "PE",
    "PW", "WU", "LA", "UL", "RA", "RR", "EP", "FP", "PM", "WG", "FT", "PT", "AC",
    "CP", "DR", "DT", "DV", "ES", "LO", "SL", "SA", "SS", "CA", "CS", "SM",
};

// Every command passes here: for each first letter, the second letters
// of kFullOnly as bits.
constexpr std::array<uint32_t, 26> kFullOnlyBits = [] {
  std::array<uint32_t, 26> bits{};
  for (std::string_view m : kFullOnly) bits[static_cast<size_t>(m[0] - 'A')] |= 1u << (m[1] - 'A');
  return bits;
}();

}  // namespace

bool drawnOnlyByFullLanguage(uint8_t first, uint8_t second) {
  if (first < 'A' || first > 'Z' || second < 'A' || second > 'Z') return false;
  return (kFullOnlyBits[first - 'A'] >> (second - 'A') & 1) != 0;
}

void LanguageUse::startOfFile() {
  used_.clear();
  table_.startOfFile();
}

bool LanguageUse::execute(uint8_t first, uint8_t second) {
  if (drawnOnlyByFullLanguage(first, second)) {
    const std::string m{static_cast<char>(first), static_cast<char>(second)};
    if (std::find(used_.begin(), used_.end(), m) == used_.end()) used_.push_back(m);
  }
  return table_.execute(first, second);
}

std::string fullLanguageHint(const std::string& fileName, const std::vector<std::string>& used) {
  if (used.empty()) return {};
  std::string line = fileName + " uses ";
  for (size_t i = 0; i < used.size(); ++i) {
    if (i > 0) line += ", ";
    line += used[i];
  }
  return line + (used.size() == 1 ? ": -FULL=1 draws it.\n" : ": -FULL=1 draws them.\n");
}

}  // namespace qorda

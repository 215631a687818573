#include "print/interp/full/language_use.h"

#include <algorithm>
#include <string_view>

namespace qorda {

bool drawnOnlyByFullLanguage(uint8_t first, uint8_t second) {
  // Scaling, sheet and page commands, curves, pen widths and line types,
  // polygons and fills, and the label commands the specified set skips.
  static constexpr std::string_view kMnemonics[] = {
      "SC", "IP", "IR", "PS", "PG", "FR", "AF", "AH", "AT", "RT", "BZ", "BR", "PE",
      "PW", "WU", "LA", "UL", "RA", "RR", "EP", "FP", "PM", "WG", "FT", "PT", "AC",
      "CP", "DR", "DT", "DV", "ES", "LO", "SL", "SA", "SS", "CA", "CS", "SM",
  };
  const char m[2] = {static_cast<char>(first), static_cast<char>(second)};
  const std::string_view mnemonic(m, 2);
  return std::find(std::begin(kMnemonics), std::end(kMnemonics), mnemonic) != std::end(kMnemonics);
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
  return line + ": -FULL=1 draws them.\n";
}

}  // namespace qorda

// What the specified command set leaves out: a command table that passes
// every mnemonic on to the specified one and notes, in order of first use,
// those it ignores that the full language draws with, so that the user
// learns that -FULL=1 would draw them.
#ifndef QORDA_PRINT_INTERP_FULL_LANGUAGE_USE_H_
#define QORDA_PRINT_INTERP_FULL_LANGUAGE_USE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "print/interp/command_loop.h"

namespace qorda {

// True for a mnemonic that the specified set ignores (accepted and ignored,
// or unknown) and the full language draws with.
bool drawnOnlyByFullLanguage(uint8_t first, uint8_t second);

class LanguageUse : public CommandTable {
 public:
  explicit LanguageUse(CommandTable& table) : table_(table) {}
  void startOfFile() override;
  bool execute(uint8_t first, uint8_t second) override;
  // The mnemonics noted, each once, in order of first use.
  const std::vector<std::string>& used() const { return used_; }

 private:
  CommandTable& table_;
  std::vector<std::string> used_;
};

// "plot.hp uses SC, PW, FT: -FULL=1 draws them." (with its line end), or
// "plot.hp uses SC: -FULL=1 draws it."; empty when nothing was noted.
std::string fullLanguageHint(const std::string& fileName, const std::vector<std::string>& used);

}  // namespace qorda

#endif  // QORDA_PRINT_INTERP_FULL_LANGUAGE_USE_H_

// The printer definition file: the PRINTER line naming the four printers,
// then sections that select a printer with a NAME line and set its fields
// with KEYWORD=value lines.  Reading it fills four printer records in memory;
// writing them into the print program is table_patch's job.
#ifndef QORDA_DEFCOMP_DEFINITION_PARSER_H_
#define QORDA_DEFCOMP_DEFINITION_PARSER_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "print/output/printer_def.h"
#include "print/output/printer_table.h"

namespace qorda {

// The four records being compiled, each starting as the template (a default
// PrinterDef: DPI 180, MAXDOT 5120, MAXDATA 10 groups, ADJUSTX and ADJUSTY
// 10000, VSIZE 1, NUMCODE FFh, no name, empty strings, no flags), and whether
// a NAME line has selected it.
struct PrinterDefinitions {
  std::array<PrinterDef, kPrinterCount> records{};
  std::array<bool, kPrinterCount> defined{};
};

// Keyword numbers of the definition file.  A line is matched against them
// from the highest down, so a line beginning BITROW is BITROW, not BIT.
enum Keyword : int {
  kNoKeyword = 0,  // continues the previous keyword
  kPrinterKeyword = 1,
  kNameKeyword,
  kDpiKeyword,
  kMaxDotKeyword,
  kAdjustXKeyword,
  kAdjustYKeyword,
  kNormalKeyword,
  kBitKeyword,
  kSendKeyword,
  kAfterKeyword,
  kSkipKeyword,
  kLfeedKeyword,
  kFfeedKeyword,
  kNumCodeKeyword,
  kNonMoveKeyword,
  kDirectionKeyword,
  kVSizeKeyword,
  kFixKeyword,
  kFileKeyword,
  kBitRowKeyword,
  kMaxDataKeyword,
};
constexpr int kKeywordCount = 21;

// The line up to its first "#" that does not follow a backslash.
std::string_view cutComment(std::string_view line);

// The keyword the line begins with, in any letter case; kNoKeyword when it
// begins with none (or with a space).
int keywordNumber(std::string_view line);

// The bytes of a command-string value: space-separated tokens with their
// backslash escapes; \n stands for `numCode`.
std::string commandBytes(std::string_view value, uint8_t numCode);

// Reads the lines of a definition file into `defs`.  On the first error
// stops and returns false with the message to show.  A UTF-8 byte-order
// mark before the first line is skipped.  A line that begins with a letter
// and holds "=" but names no keyword is an error; any other line without a
// keyword (one that begins with a space) continues the previous keyword.
bool parseDefinitions(const std::vector<std::string>& lines, PrinterDefinitions& defs,
                      std::string& message);

// The messages of a definition error.
std::string printerNameTooLongMessage(std::string_view name);
std::string defineNameTooLongMessage(std::string_view name);
std::string outOfRangeMessage(std::string_view line);
std::string tooLongParameterMessage();
// "line 12: SNED=\e K names no keyword"
std::string unknownKeywordMessage(size_t lineNumber, std::string_view line);

}  // namespace qorda

#endif  // QORDA_DEFCOMP_DEFINITION_PARSER_H_

/*
 * Turns the lines of a definition file into printer records in one pass. Each line loses its
 * comment and is matched to a keyword; PRINTER names the records, NAME picks the one in hand, and
 * other lines fill its fields. Two values carry over from line to line: the record in hand and the
 * last field keyword, which lets a line without a keyword continue a field. Numbers pass through
 * rangeOf and storeNumber, command strings through commandBytes and stringField. Records are
 * filled as lines are read, so after an error they hold what came before it.
 */
#include "defcomp/definition_parser.h"

#include <cstdint>

#include "common/text.h"

namespace qorda {
namespace {

// Indexed by keyword number; entry 0 is never matched.
constexpr std::string_view kKeywords[kKeywordCount + 1] = {
    "",          "PRINTER", "NAME",  "DPI",  "MAXDOT", "ADJUSTX", "ADJUSTY", "NORMAL",
    "BIT",       "SEND",    "AFTER", "SKIP", "LFEED",  "FFEED",   "NUMCODE", "NONMOVE",
    "DIRECTION", "VSIZE",   "FIX",   "FILE", "BITROW", "MAXDATA",
};

// Printer names are at most this long, in the PRINTER list and NAME lines.
constexpr size_t kMaxNameLength = kNameCapacity;

struct NumberRange {
  int low, high;
};

// Relies on the order of the Keyword enum: 3 to 6 and 14 to 19 are numbers, and so is 21, while 20
// (BITROW) is a string. A keyword inserted in between shifts these groups.
bool isNumberKeyword(int k) {
  return (k >= kDpiKeyword && k <= kAdjustYKeyword) ||
         (k >= kNumCodeKeyword && k <= kFileKeyword) || k == kMaxDataKeyword;
}

// Both bounds are inclusive and apply to the number before storeNumber converts it. No lower bound
// is negative, so a negative number is refused before it could reach the unsigned fields.
NumberRange rangeOf(int k) {
  switch (k) {
    case kDpiKeyword:
      return {1, 1200};
    case kMaxDotKeyword:
      return {1, 5120};
    case kAdjustXKeyword:
    case kAdjustYKeyword:
      return {5000, 15000};
    case kNumCodeKeyword:
      return {0, 255};
    case kDirectionKeyword:
      return {0, 3};
    case kVSizeKeyword:
      return {1, 96};
    case kMaxDataKeyword:
      return {8, 5120};
    default:
      return {0, 1};  // NONMOVE, FIX, FILE
  }
}

// Returns nullptr for a keyword that has no string field, kNoKeyword included; parseDefinitions
// then ignores the line.
std::string* stringField(PrinterDef& def, int k) {
  switch (k) {
    case kNormalKeyword:
      return &def.normal;
    case kBitKeyword:
      return &def.bit;
    case kSendKeyword:
      return &def.send;
    case kAfterKeyword:
      return &def.after;
    case kSkipKeyword:
      return &def.skip;
    case kLfeedKeyword:
      return &def.lfeed;
    case kFfeedKeyword:
      return &def.ffeed;
    case kBitRowKeyword:
      return &def.bitRow;
    default:
      return nullptr;
  }
}

void setFlag(uint8_t& flags, uint8_t bit, int value) {
  flags = static_cast<uint8_t>(value ? (flags | bit) : (flags & ~bit));
}

void storeNumber(PrinterDef& def, int k, int n) {
  uint16_t word = static_cast<uint16_t>(n);
  switch (k) {
    case kDpiKeyword:
      def.dpi = word;
      break;
    case kMaxDotKeyword:
      def.maxDot = word;
      break;
    case kAdjustXKeyword:
      def.adjustX = word;
      break;
    case kAdjustYKeyword:
      def.adjustY = word;
      break;
    case kVSizeKeyword:
      def.vSize = word;
      break;
    case kNumCodeKeyword:
      def.numCode = static_cast<uint8_t>(n);
      break;
    case kMaxDataKeyword:
      // Kept in groups of 8, rounded down: 100 gives 12. The lower bound of 8 ensures at least one
      // group.
      def.maxData = static_cast<uint16_t>(n / 8);
      break;
    case kDirectionKeyword:
      // The old direction is cleared first; merely or-ing would leave 3 in place when DIRECTION=1
      // follows DIRECTION=3.
      def.flags = static_cast<uint8_t>((def.flags & ~kDirectionMask) | n);
      break;
    case kNonMoveKeyword:
      setFlag(def.flags, kFlagNonMove, n);
      break;
    case kFixKeyword:
      setFlag(def.flags, kFlagFix, n);
      break;
    case kFileKeyword:
      setFlag(def.flags, kFlagFile, n);
      break;
    default:
      break;
  }
}

std::string_view skipSpaces(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The text after the first "=", leading spaces removed; empty without "=".
std::string_view keywordValue(std::string_view line) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  return skipSpaces(line.substr(equals + 1));
}

// The names of a PRINTER or NAME value.  There is always at least one: an
// empty value is one empty name, which matches a record not yet named.
std::vector<std::string_view> nameList(std::string_view value) {
  std::vector<std::string_view> names;
  do {
    size_t space = value.find(' ');
    names.push_back(value.substr(0, space));
    // Skipping the whole run of spaces keeps repeated or trailing spaces from producing empty
    // names.
    value = space == std::string_view::npos ? std::string_view() : skipSpaces(value.substr(space));
  } while (!value.empty());
  return names;
}

// The token must not be empty, which commandBytes ensures by skipping spaces first. Without a
// leading backslash the token is copied whole; with a letter escape only the second character
// counts, so \escape gives the single byte 1Bh.
std::string tokenBytes(std::string_view token, uint8_t numCode) {
  if (token[0] != '\\') return std::string(token);
  char escape = token.size() > 1 ? token[1] : '\0';
  switch (escape) {
    case 'c':
    case 'C':
      return "\x0D";
    case 'e':
    case 'E':
      return "\x1B";
    case 'l':
    case 'L':
      return "\x0A";
    case 's':
    case 'S':
      return " ";
    case 'n':
    case 'N':
      // Built with an explicit length so that a NUMCODE of 0 still adds one zero byte.
      return std::string(1, static_cast<char>(numCode));
    case '\\':
      return "\\";
    case '#':
      return "#";
    default:
      // Any other escape is a number cut to its low 8 bits: \$1b gives 1Bh and \-1 gives FFh.
      return std::string(1, static_cast<char>(parseInt(token.substr(1)) & 0xFF));
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line that looks like KEYWORD=value: it begins with a letter and holds
// "=".  (A continuation line begins with a space.)
bool namesNoKeyword(std::string_view line) {
  if (line.empty()) return false;
  char first = line[0];
  bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return letter && line.find('=') != std::string_view::npos;
}

}  // namespace

std::string_view cutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] != '\\')) return line.substr(0, i);
  }
  return line;
}

// Only the beginning of the line is compared, so DPIX=180 counts as DPI.
int keywordNumber(std::string_view line) {
  std::string upper = upperAscii(line);
  for (int k = kKeywordCount; k >= 1; --k) {
    if (upper.starts_with(kKeywords[k])) return k;
  }
  return kNoKeyword;
}

// The spaces between tokens are dropped, so "\e * \39" gives 1Bh 2Ah 27h; a space in the output is
// written \s.
std::string commandBytes(std::string_view value, uint8_t numCode) {
  std::string bytes;
  for (value = skipSpaces(value); !value.empty();) {
    size_t space = value.find(' ');
    bytes += tokenBytes(value.substr(0, space), numCode);
    value = space == std::string_view::npos ? std::string_view() : skipSpaces(value.substr(space));
  }
  return bytes;
}

bool parseDefinitions(const std::vector<std::string>& lines, PrinterDefinitions& defs,
                      std::string& message) {
  int current = 0;  // record 1 to 4 in hand; 0 = none
  int keyword = kNoKeyword;
  for (size_t number = 1; number <= lines.size(); ++number) {
    std::string_view line = cutComment(lines[number - 1]);
    // An editor's UTF-8 byte-order mark is no part of the first line.
    if (number == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    int k = keywordNumber(line);
    // A misspelt keyword would otherwise continue the one before it with
    // its value: SNED= after BIT= would add to BIT.
    if (k == kNoKeyword && namesNoKeyword(line)) {
      message = unknownKeywordMessage(number, line);
      return false;
    }

    if (k == kPrinterKeyword) {
      std::vector<std::string_view> names = nameList(keywordValue(line));
      // The count is tested before the length, so a fifth name is ignored however long it is.
      // Records beyond the listed names keep theirs.
      for (size_t i = 0; i < names.size() && i < kPrinterCount; ++i) {
        if (names[i].size() > kMaxNameLength) {
          message = printerNameTooLongMessage(names[i]);
          return false;
        }
        defs.records[i].name = std::string(names[i]);
      }
      continue;
    }

    if (k == kNameKeyword) {
      int found = 0;
      for (std::string_view name : nameList(keywordValue(line))) {
        if (name.size() > kMaxNameLength) {
          message = defineNameTooLongMessage(name);
          return false;
        }
        // Searches from the last record down, so with PRINTER=A A the line NAME=A selects record
        // 2.
        for (int r = static_cast<int>(kPrinterCount); r >= 1 && found == 0; --r) {
          if (defs.records[static_cast<size_t>(r - 1)].name == name) found = r;
        }
        if (found != 0) break;
      }
      // Without a match no record is in hand, and field lines are skipped until a NAME line
      // matches. Selecting a printer again resets nothing: its strings go on growing.
      current = found;
      if (current != 0) defs.defined[static_cast<size_t>(current - 1)] = true;
      continue;
    }

    // An empty line must stop here, or it would continue a number keyword with the value 0. A line
    // of spaces does go on: after FILE=1 it clears the flag, and after DPI=300 it is out of range.
    if (current == 0 || line.empty()) continue;
    // A keyword line starts a field; any other line continues the last one,
    // read whole, without looking for "=".
    std::string_view value = line;
    if (k != kNoKeyword) {
      keyword = k;
      value = keywordValue(line);
    }
    PrinterDef& def = defs.records[static_cast<size_t>(current - 1)];

    if (isNumberKeyword(keyword)) {
      // The number is cut to 16 bits and read as signed before the range test: 65716 becomes 180
      // and passes as a DPI, while 32768 becomes -32768 and is refused.
      int n = static_cast<int16_t>(static_cast<uint16_t>(parseInt(value)));
      NumberRange range = rangeOf(keyword);
      if (n < range.low || n > range.high) {
        message = outOfRangeMessage(line);
        return false;
      }
      storeNumber(def, keyword, n);
    } else if (std::string* field = stringField(def, keyword)) {
      // Uses NUMCODE as set so far; a later NUMCODE line does not change bytes already stored.
      std::string bytes = commandBytes(value, def.numCode);
      // Tested on the joined length before appending, so a field never exceeds its capacity, even
      // when built from several lines.
      if (field->size() + bytes.size() > kCommandCapacity) {
        message = tooLongParameterMessage();
        return false;
      }
      *field += bytes;
    }
  }
  return true;
}

std::string printerNameTooLongMessage(std::string_view name) {
  return "printer name " + std::string(name) + " is too long.";
}

std::string defineNameTooLongMessage(std::string_view name) {
  return "printer define name " + std::string(name) + " is too long.";
}

// The line arrives with its comment already cut, but spaces before the "#" remain: "vsize=97  #
// pins" is shown with both.
std::string outOfRangeMessage(std::string_view line) {
  // The misspelling is the program's own message text.
  return std::string(line) + " is out of renge";
}

std::string tooLongParameterMessage() { return "too long parameter"; }

std::string unknownKeywordMessage(size_t lineNumber, std::string_view line) {
  return "line " + std::to_string(lineNumber) + ": " + std::string(line) + " names no keyword";
}

}  // namespace qorda

#include "print/interp/full/pcl_escapes.h"

#include <cstdint>
#include <string>

namespace qorda {
namespace {

constexpr int16_t kEsc = 0x1B;
constexpr int32_t kUniversalExit = -12345;

bool isValueByte(int16_t b) { return (b >= '0' && b <= '9') || b == '+' || b == '-' || b == '.'; }
bool isGroupOrContinuing(int16_t b) { return b >= 0x60 && b <= 0x7E; }
bool isFinal(int16_t b) { return b >= 0x40 && b <= 0x5E; }

// The integer part of a value field, held within 32 bits: a data count
// beyond that runs to the end of the file anyway.
int32_t valueOf(const std::string& text) {
  int64_t v = 0;
  bool negative = false;
  for (char ch : text) {
    if (ch == '-') negative = true;
    if (ch == '.') break;
    if (ch >= '0' && ch <= '9' && v < 1'000'000'000) v = v * 10 + (ch - '0');
  }
  return static_cast<int32_t>(negative ? -v : v);
}

// Whether the parameter `param` (upper case) of the escape of `introducer`
// and `group` is followed by a count of data bytes.
bool carriesData(int16_t introducer, int16_t group, int16_t param) {
  if (param == 'W') return true;  // raster rows, fonts, patterns, palettes
  if (introducer == '*' && group == 'b' && param == 'V') return true;  // a raster plane
  if (introducer == '&' && group == 'p' && param == 'X') return true;  // transparent print
  return false;
}

void skipBytes(PlotFileReader& reader, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (reader.nextByte() == kEndOfFile) return;
  }
}

// The PJL lines after a universal exit, each up to its line feed; true when
// one of them enters HP-GL/2.
bool readPjlLines(PlotFileReader& reader) {
  for (;;) {
    int16_t b = reader.peekByte();
    if (b == '\r' || b == '\n') {
      reader.nextByte();
      continue;
    }
    if (b != '@') return false;
    std::string line;  // upper case, without blanks, only as long as a command
    for (b = reader.nextByte(); b != kEndOfFile && b != '\n'; b = reader.nextByte()) {
      if (b == ' ' || b == '\t' || b == '\r' || line.size() >= 64) continue;
      line.push_back(static_cast<char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b));
    }
    if (line == "@PJLENTERLANGUAGE=HPGL2" || line == "@PJLENTERLANGUAGE=HPGL") return true;
  }
}

// ESC "." and its letter, then the parameters and their ":" when they come:
// the plotter's device-control instructions take decimal parameters
// separated by ";" and ended by ":".
void readDeviceControl(PlotFileReader& reader) {
  int16_t letter = reader.peekByte();
  if (letter < 0x21 || letter > 0x7E) return;
  reader.nextByte();
  for (int16_t b = reader.peekByte(); isValueByte(b) || b == ';' || b == ' ';
       b = reader.peekByte()) {
    reader.nextByte();
  }
  if (reader.peekByte() == ':') reader.nextByte();
}

// ESC, the introducer (21h to 2Fh), an optional group letter, then value
// fields each ended by a parameter letter: lower case goes on, upper case
// ends the escape.
PclEvent readParameterised(PlotFileReader& reader, int16_t introducer) {
  int16_t group = 0;
  if (isGroupOrContinuing(reader.peekByte())) group = reader.nextByte();
  PclEvent event = PclEvent::kNone;
  for (;;) {
    std::string value;
    for (int16_t b = reader.peekByte(); isValueByte(b); b = reader.peekByte()) {
      reader.nextByte();
      if (value.size() < 32) value.push_back(static_cast<char>(b));
    }
    int16_t param = reader.peekByte();
    bool last = isFinal(param);
    if (!last && !isGroupOrContinuing(param)) return event;  // malformed: stop before it
    reader.nextByte();
    int16_t upper = last ? param : static_cast<int16_t>(param - 0x20);
    int32_t number = valueOf(value);
    if (carriesData(introducer, group, upper)) skipBytes(reader, number);
    if (introducer == '%' && group == 0) {
      if (upper == 'B') event = PclEvent::kEnterHpgl;
      if (upper == 'A') event = PclEvent::kLeaveHpgl;
      if (upper == 'X' && number == kUniversalExit) {
        event = readPjlLines(reader) ? PclEvent::kEnterHpgl : PclEvent::kLeaveHpgl;
      }
    }
    if (last) return event;
  }
}

}  // namespace

PclEvent readPclEscape(PlotFileReader& reader) {
  int16_t b = reader.peekByte();
  if (b == '.') {
    reader.nextByte();
    readDeviceControl(reader);
    return PclEvent::kNone;
  }
  if (b >= 0x21 && b <= 0x2F) {
    reader.nextByte();
    return readParameterised(reader, b);
  }
  if (b >= 0x30 && b <= 0x7E) {
    reader.nextByte();
    return b == 'E' ? PclEvent::kReset : PclEvent::kNone;
  }
  return PclEvent::kNone;  // ESC alone: the byte after it is not part of it
}

bool skipPclText(PlotFileReader& reader) {
  reader.skipPast(static_cast<uint8_t>(kEsc));
  return !reader.atEnd();
}

}  // namespace qorda

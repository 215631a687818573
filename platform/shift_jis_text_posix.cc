#include <iconv.h>

#include "common/shift_jis.h"
#include "platform/shift_jis_text.h"

namespace qorda {
namespace {

// The JIS table and the PC's code page, tried in that order.
constexpr const char* kSjisTables[] = {"SHIFT_JIS", "CP932"};

// One iconv descriptor for the life of a conversion call.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts one whole character; empty when it does not convert (or the
  // table is missing).
  std::string character(std::string_view text) {
    if (!ok() || text.empty()) return "";
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in(text);
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char buffer[16];
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<size_t>(-1) || inLeft != 0) return "";
    return std::string(buffer, static_cast<size_t>(outPtr - buffer));
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray
// continuation byte, so that it is dropped on its own).
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string sjisToUtf8(std::string_view sjis) {
  Converter jis("UTF-8", kSjisTables[0]);
  Converter pc("UTF-8", kSjisTables[1]);
  std::string out;
  size_t i = 0;
  while (i < sjis.size()) {
    unsigned char b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    size_t n = 1;
    if (isSjisLead(b) && i + 1 < sjis.size() &&
        isSjisTrail(static_cast<unsigned char>(sjis[i + 1]))) {
      n = 2;
    }
    std::string converted = jis.character(sjis.substr(i, n));
    if (converted.empty()) converted = pc.character(sjis.substr(i, n));
    if (converted.empty()) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    out += converted;
    i += n;
  }
  return out;
}

std::string utf8ToSjis(std::string_view utf8) {
  Converter jis(kSjisTables[0], "UTF-8");
  Converter pc(kSjisTables[1], "UTF-8");
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      // ASCII is the same in both ("\" stays "\", not the yen sign).
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::string_view character = utf8.substr(i, utf8Length(b));
    std::string converted = jis.character(character);
    if (converted.empty()) converted = pc.character(character);
    out += converted;
    i += character.size();
  }
  return out;
}

}  // namespace qorda

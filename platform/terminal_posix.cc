#include <iconv.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/fatal.h"
#include "platform/terminal.h"

namespace qorda {
namespace {

std::string convert(const char* to, const char* from, std::string_view text, bool dropBad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  std::string in(text);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // A byte (or character) that does not convert: keep it as it is on
      // output, drop it on input.
      if (errno == EILSEQ || errno == EINVAL) {
        if (!dropBad) out.push_back(*inPtr);
        if (dropBad && (static_cast<unsigned char>(*inPtr) & 0x80)) {
          // Skip the whole UTF-8 sequence.
          ++inPtr;
          --inLeft;
          while (inLeft > 0 && (static_cast<unsigned char>(*inPtr) & 0xC0) == 0x80) {
            ++inPtr;
            --inLeft;
          }
          continue;
        }
        ++inPtr;
        --inLeft;
        continue;
      }
      break;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

bool terminalIsUtf8() {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value && *value) {
      std::string v(value);
      for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
    }
  }
  return false;
}

std::string sjisToTerminal(std::string_view sjis) {
  if (!terminalIsUtf8()) return std::string(sjis);
  // ASCII passes as it is ("\\" and "~" would otherwise become yen and
  // overline); only the double-byte characters and half-width katakana are
  // converted, one at a time.
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    unsigned char b = static_cast<unsigned char>(sjis[i]);
    size_t length = 1;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) length = i + 1 < sjis.size() ? 2 : 1;
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out += convert("UTF-8", "SHIFT_JIS", sjis.substr(i, length), false);
    }
    i += length;
  }
  return out;
}

std::string terminalToSjis(std::string_view typed) {
  if (!terminalIsUtf8()) return std::string(typed);
  return convert("SHIFT_JIS", "UTF-8", typed, true);
}

int writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

void StdioOutput::write(std::string_view bytes) {
  int error = writeAll(fd_, bytes);
  if (error != 0) fatal("console write", error);
}

void StdioOutput::writeSystemText(std::string_view sjis) { write(sjisToTerminal(sjis)); }

}  // namespace qorda

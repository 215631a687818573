#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fatal.h"
#include "platform/menu_terminal.h"
#include "platform/terminal.h"

namespace qorda {
namespace {

// Converts one whole character; empty when it does not convert (or the
// converter is missing).
std::string convertChar(const char* to, const char* from, std::string_view text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in(text);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char buffer[16];
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || inLeft != 0) return "";
  return std::string(buffer, static_cast<size_t>(outPtr - buffer));
}

// Code page 932 is the PC's Shift-JIS, with the NEC special characters;
// plain Shift-JIS serves for what it lacks.
std::string sjisCharToUtf8(std::string_view sjis) {
  std::string out = convertChar("UTF-8", "CP932", sjis);
  return out.empty() ? convertChar("UTF-8", "SHIFT_JIS", sjis) : out;
}

}  // namespace

bool isSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool isSjisTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

std::string menuTextToTerminal(std::string_view sjis, bool utf8) {
  if (!utf8) return std::string(sjis);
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
    std::string converted = sjisCharToUtf8(sjis.substr(i, n));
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

std::string utf8CharToSjis(std::string_view utf8) {
  std::string out = convertChar("CP932", "UTF-8", utf8);
  return out.empty() ? convertChar("SHIFT_JIS", "UTF-8", utf8) : out;
}

MenuTerminal::MenuTerminal() : utf8_(terminalIsUtf8()) {
  int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    fd_ = fd;
    ownFd_ = true;
  }
}

MenuTerminal::~MenuTerminal() {
  if (ownFd_) ::close(fd_);
}

void MenuTerminal::write(std::string_view bytes) {
  int error = writeAll(fd_, menuTextToTerminal(bytes, utf8_));
  if (error != 0) fatal("console write", error);
}

}  // namespace qorda

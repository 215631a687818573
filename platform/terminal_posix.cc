#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/host_error.h"
#include "platform/shift_jis_text.h"
#include "platform/terminal.h"

namespace qorda {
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
  return terminalIsUtf8() ? sjisToUtf8(sjis) : std::string(sjis);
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
  if (error != 0) throw HostError("console write", error);
}

void StdioOutput::writeSystemText(std::string_view sjis) { write(sjisToTerminal(sjis)); }

}  // namespace qorda

/*
 * Sends text to a descriptor: system text is first converted if the terminal is UTF-8, then goes
 * through write to writeAll, whose errno becomes a HostError.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/host_error.h"
#include "platform/shift_jis_text.h"
#include "platform/terminal.h"

namespace qorda {

std::string sjisToTerminal(std::string_view sjis, bool utf8) {
  return utf8 ? sjisToUtf8(sjis) : std::string(sjis);
}

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

int writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write only moves `done` on: after 3 of 10 bytes the next round sends the other 7.
    done += static_cast<size_t>(n);
  }
  return 0;
}

void StdioOutput::write(std::string_view bytes) {
  int error = writeAll(fd_, bytes);
  if (error != 0) throw HostError("console write", error);
}

void StdioOutput::writeSystemText(std::string_view sjis) { write(sjisToTerminal(sjis, utf8_)); }

}  // namespace qorda

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/host_error.h"
#include "platform/menu_terminal.h"
#include "platform/shift_jis_text.h"
#include "platform/terminal.h"

namespace qorda {

MenuTerminal::MenuTerminal(bool utf8) : utf8_(utf8) {
  int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    fd_ = fd;
    ownFd_ = true;
  }
}

MenuTerminal::MenuTerminal(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}

MenuTerminal::~MenuTerminal() {
  if (ownFd_) ::close(fd_);
}

void MenuTerminal::write(std::string_view bytes) {
  int error = writeAll(fd_, utf8_ ? sjisToUtf8(bytes) : std::string(bytes));
  if (error != 0) throw HostError("console write", error);
}

}  // namespace qorda

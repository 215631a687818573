/*
 * Sends the menu's bytes to one descriptor chosen at construction and turns SIGWINCH into a flag.
 * The handler does nothing but set that flag; once takeResize() has answered true, windowSize()
 * asks the terminal for its new size.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/host_error.h"
#include "platform/menu_terminal.h"
#include "platform/shift_jis_text.h"
#include "platform/terminal.h"

namespace qorda {
namespace {

volatile std::sig_atomic_t gResized = 0;

void onResize(int) { gResized = 1; }

// A resize interrupts no system call for good: the keyboard's waits go on.
void watchResizes() {
  struct sigaction action {};
  action.sa_handler = onResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

}  // namespace

MenuTerminal::MenuTerminal(bool utf8) : utf8_(utf8) {
  watchResizes();
  int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    // When the open fails, fd_ stays 1 and ownFd_ false, so the destructor leaves standard output
    // open.
    fd_ = fd;
    ownFd_ = true;
  }
}

MenuTerminal::MenuTerminal(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}

MenuTerminal::~MenuTerminal() {
  if (ownFd_) ::close(fd_);
}

bool MenuTerminal::windowSize(int& columns, int& rows) const {
  struct winsize size {};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool MenuTerminal::takeResize() {
  if (!gResized) return false;
  // Cleared before the caller asks for the size, so a later resize sets it again; several between
  // two calls count as one.
  gResized = 0;
  return true;
}

void MenuTerminal::write(std::string_view bytes) {
  int error = writeAll(fd_, utf8_ ? sjisToUtf8(bytes) : std::string(bytes));
  if (error != 0) throw HostError("console write", error);
}

}  // namespace qorda

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fatal.h"
#include "platform/keyboard.h"

namespace qorda {
namespace {

struct termios gSavedMode;
struct termios gRawSettings;
volatile sig_atomic_t gRawMode = 0;
volatile sig_atomic_t gKeysFd = STDIN_FILENO;  // the terminal in raw mode

void onSignal(int sig) {
  restoreTerminal();
  runExitHooks();
  const std::string& name = programName();
  ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
  ignored = ::write(STDERR_FILENO, name.data(), name.size());
  static const char kText[] = ": interrupted\n";
  ignored = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)ignored;
  signal(sig, SIG_DFL);
  raise(sig);
}

void onBrokenPipe(int sig) {
  restoreTerminal();
  runExitHooks();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void restoreTerminal() {
  if (gRawMode) {
    tcsetattr(gKeysFd, TCSANOW, &gSavedMode);
    gRawMode = 0;
  }
}

void installInterruptHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // Past a file-size limit (ulimit -f) a write then fails with EFBIG and is
  // reported like a full disk, instead of the signal killing the program
  // without a word.
  signal(SIGXFSZ, SIG_IGN);
  // A reader that goes away (`qorda --help | head`, `-OUTPUT=- | head`)
  // ends the program without a word, as it ends any filter, but with the
  // terminal restored.
  action.sa_handler = onBrokenPipe;
  sigaction(SIGPIPE, &action, nullptr);
}

TerminalModeForTyping::TerminalModeForTyping() : wasRaw_(gRawMode != 0) { restoreTerminal(); }

TerminalModeForTyping::~TerminalModeForTyping() {
  if (wasRaw_ && tcsetattr(gKeysFd, TCSANOW, &gRawSettings) == 0) gRawMode = 1;
}

TerminalKeys::TerminalKeys(KeysFrom from) {
  if (from == KeysFrom::kTerminal) {
    fd_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      ended_ = true;  // no terminal: no key will ever come
      return;
    }
  }
  if (!isatty(fd_)) return;
  if (tcgetattr(fd_, &gSavedMode) != 0) return;
  struct termios raw = gSavedMode;
  // Keys arrive one at a time and unechoed; Ctrl-C still interrupts.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &raw) == 0) {
    gRawSettings = raw;
    gKeysFd = fd_;
    gRawMode = 1;
    addExitHook(restoreTerminal);
  }
}

TerminalKeys::~TerminalKeys() {
  restoreTerminal();
  if (fd_ != STDIN_FILENO && fd_ >= 0) ::close(fd_);
}

int TerminalKeys::pollFor(int millis) {
  if (ended_) return -1;
  struct pollfd fds {
    fd_, POLLIN, 0
  };
  int r;
  do {
    r = ::poll(&fds, 1, millis);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) {
    if (r < 0) ended_ = true;
    return -1;
  }
  if ((fds.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return -1;
  unsigned char byte;
  ssize_t n;
  do {
    n = ::read(fd_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    ended_ = true;
    return -1;
  }
  return byte;
}

int TerminalKeys::poll() { return pollFor(0); }

int TerminalKeys::wait() { return pollFor(-1); }

}  // namespace qorda

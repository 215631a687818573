#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "common/host_error.h"
#include "platform/printer_device.h"

extern char** environ;

namespace qorda {
namespace {

void nap(int millis) {
  timespec t{millis / 1000, (millis % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Waits up to `millis` for the descriptor to take bytes; true when it does
// (or reports an error, which the next write then names).
bool waitWritable(int fd, int millis) {
  pollfd p{fd, POLLOUT, 0};
  int r = ::poll(&p, 1, millis);
  if (r < 0) {
    if (errno == EINTR) return false;
    throw HostError("poll printer", errno);
  }
  return r > 0;
}

}  // namespace

std::string printerTarget(const Environment& env) {
  return env.qordaPrinter.empty() ? std::string(kDefaultPrinter) : env.qordaPrinter;
}

PrinterDevice::PrinterDevice(std::string target) : target_(std::move(target)) {
  // A reader that goes away must show as a failed write, not end the
  // program without a word.
  ::signal(SIGPIPE, SIG_IGN);
  isCommand_ = !target_.empty() && target_[0] == '|';
  if (!isCommand_) {
    tryOpen();
    return;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw HostError("pipe for printer command", errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  std::string command = target_.substr(1);
  char sh[] = "/bin/sh";
  char dashC[] = "-c";
  char* argv[] = {sh, dashC, command.data(), nullptr};
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (error != 0) throw HostError("start printer command " + command, error);
  child_ = pid;
  fd_ = ends[1];
}

PrinterDevice::~PrinterDevice() {
  // Let go without waiting: a run that ends on a failure must not hang on a
  // command that is still reading.
  if (fd_ >= 0) ::close(fd_);
}

bool PrinterDevice::tryOpen() {
  if (fd_ >= 0) return true;
  if (isCommand_) return false;
  // Without O_NONBLOCK, opening a FIFO would wait for its reader and a
  // parallel port for its printer; here both count as off line instead.
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (target_.rfind("/dev/", 0) != 0) flags |= O_CREAT | O_APPEND;
  int fd = ::open(target_.c_str(), flags, 0666);
  if (fd < 0) return false;
  // Writes wait in the driver until the printer takes the bytes.
  int mode = ::fcntl(fd, F_GETFL);
  if (mode < 0 || ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) < 0)
    throw HostError("fcntl " + target_, errno);
  fd_ = fd;
  answersStatus_ = true;
  return true;
}

bool PrinterDevice::ready() {
  if (!tryOpen()) {
    nap(kReadyWaitMillis);
    return false;
  }
  if (!waitWritable(fd_, kReadyWaitMillis)) return false;
  if (!answersStatus_) return true;
  int status = 0;
  if (::ioctl(fd_, LPGETSTATUS, &status) != 0) {
    if (errno == ENOTTY || errno == EINVAL || errno == ENOSYS) {
      answersStatus_ = false;  // a FIFO, a file, a pipe: writable is ready
      return true;
    }
    if (errno == ENODEV) {
      // Unplugged: the next device of that name is opened afresh.
      ::close(fd_);
      fd_ = -1;
    }
    nap(kReadyWaitMillis);
    return false;
  }
  // LP_PERRORP is active low: set means no error.
  bool onLine = (status & LP_PSELECD) && !(status & LP_POUTPA) && (status & LP_PERRORP);
  if (!onLine) nap(kReadyWaitMillis);
  return onLine;
}

void PrinterDevice::send(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (!tryOpen()) {
      nap(kReadyWaitMillis);
      continue;
    }
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      // A device that keeps refusing yet polls as writable must not spin.
      if (waitWritable(fd_, kReadyWaitMillis)) nap(1);
      continue;
    }
    throw HostError("write " + target_, errno);
  }
}

void PrinterDevice::close() {
  if (fd_ >= 0) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw HostError("close " + target_, errno);
  }
  if (child_ > 0) {
    pid_t pid = child_;
    child_ = -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) throw HostError("wait for printer command", errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      throw HostError("printer command " + target_.substr(1) + " ended with status " +
                          std::to_string(WEXITSTATUS(status)),
                      EIO);
    }
    if (WIFSIGNALED(status)) {
      throw HostError("printer command " + target_.substr(1) + " ended by signal " +
                          std::to_string(WTERMSIG(status)),
                      EIO);
    }
  }
}

}  // namespace qorda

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
#include <cstring>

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

int64_t nowMillis() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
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

// Failures of open that waiting may mend: a device not there or not ready
// yet, a FIFO that nobody reads yet.
bool openMayWait(int error, bool underDev) {
  switch (error) {
    case ENXIO:  // a FIFO without a reader; a device without its hardware
    case EAGAIN:
    case EINTR:
    case EBUSY:
      return true;
    case ENOENT:  // not plugged in yet
    case ENODEV:
    case EIO:
    case ETIMEDOUT:
      return underDev;
    default:
      return false;
  }
}

// Reads the descriptor's mode flags and sets O_NONBLOCK, so that a printer
// that stops taking bytes shows as a write that makes no progress.
void setNonBlocking(int fd, const std::string& target) {
  int mode = ::fcntl(fd, F_GETFL);
  if (mode < 0 || ::fcntl(fd, F_SETFL, mode | O_NONBLOCK) < 0)
    throw HostError("fcntl " + target, errno);
}

}  // namespace

std::string printerTarget(const Environment& env) {
  if (env.qordaPrinter.empty() && env.qordaPrinterSet)
    throw HostError("QORDA_PRINTER is empty: it names no printer", ENOENT);
  return env.qordaPrinter.empty() ? std::string(kDefaultPrinter) : env.qordaPrinter;
}

std::string lpStatusReason(int status) {
  if (status & LP_POUTPA) return "paper out";
  if (!(status & LP_PSELECD)) return "not selected";
  // LP_PERRORP is active low: set means no error.
  if (!(status & LP_PERRORP)) return "error";
  return "";
}

PrinterDevice::PrinterDevice(std::string target, PrinterWaits* waits)
    : target_(std::move(target)), waits_(waits) {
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
  if (error != 0) {
    ::close(ends[1]);
    throw HostError("start printer command " + command, error);
  }
  child_ = pid;
  fd_ = ends[1];
  setNonBlocking(fd_, target_);
}

PrinterDevice::~PrinterDevice() {
  // Let go without waiting: a run that ends on a failure must not hang on a
  // command that is still reading.
  if (fd_ >= 0) ::close(fd_);
}

void PrinterDevice::notReady(const std::string& reason) {
  if (waits_) waits_->notReady(reason);
}

bool PrinterDevice::tryOpen() {
  if (fd_ >= 0) return true;
  if (isCommand_) return false;
  const bool underDev = target_.rfind("/dev/", 0) == 0;
  // Without O_NONBLOCK, opening a FIFO would wait for its reader and a
  // parallel port for its printer; here both count as off line instead.
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!underDev) flags |= O_CREAT | O_APPEND;
  int fd = ::open(target_.c_str(), flags, 0666);
  if (fd < 0) {
    const int error = errno;
    if (!openMayWait(error, underDev)) throw HostError("open " + target_, error);
    notReady(std::strerror(error));
    return false;
  }
  setNonBlocking(fd, target_);
  fd_ = fd;
  answersStatus_ = true;
  return true;
}

std::string PrinterDevice::statusReason() {
  if (fd_ < 0 || !answersStatus_) return "";
  int status = 0;
  if (::ioctl(fd_, LPGETSTATUS, &status) != 0) {
    if (errno == ENOTTY || errno == EINVAL || errno == ENOSYS) {
      answersStatus_ = false;  // a FIFO, a file, a pipe: writable is ready
      return "";
    }
    const int error = errno;
    if (error == ENODEV) {
      // Unplugged: the next device of that name is opened afresh.
      ::close(fd_);
      fd_ = -1;
    }
    return std::strerror(error);
  }
  return lpStatusReason(status);
}

bool PrinterDevice::ready() {
  if (!tryOpen()) {
    nap(kReadyWaitMillis);
    return false;
  }
  // Not writable now is a full buffer as often as an idle printer: no
  // reason to tell.
  if (!waitWritable(fd_, kReadyWaitMillis)) return false;
  const std::string reason = statusReason();
  if (reason.empty()) return true;
  notReady(reason);
  nap(kReadyWaitMillis);
  return false;
}

void PrinterDevice::send(std::string_view bytes) {
  size_t done = 0;
  int64_t lastProgress = nowMillis();
  bool stalled = false;
  while (done < bytes.size()) {
    ssize_t n = -1;
    int error = EAGAIN;
    if (tryOpen()) {
      n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      error = n < 0 ? errno : 0;
    }
    if (n > 0) {
      done += static_cast<size_t>(n);
      lastProgress = nowMillis();
      if (stalled && waits_) waits_->resumed();
      stalled = false;
      continue;
    }
    if (n < 0 && error == EINTR) continue;
    if (n < 0 && error != EAGAIN && error != EWOULDBLOCK)
      throw HostError("write " + target_, error);
    // Nothing went: wait for the printer, and say so once it has taken no
    // byte for a second.
    if (fd_ < 0) {
      nap(kReadyWaitMillis);
    } else if (waitWritable(fd_, kReadyWaitMillis)) {
      nap(1);  // a device that keeps refusing yet polls as writable must not spin
    }
    if (!stalled && nowMillis() - lastProgress >= kStallMillis) {
      stalled = true;
      if (waits_) {
        const std::string reason = statusReason();
        if (!reason.empty()) notReady(reason);
        waits_->stalled();
      }
    }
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

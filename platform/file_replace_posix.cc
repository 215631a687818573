#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/file_replace.h"
#include "platform/terminal.h"

namespace qorda {
namespace {

using Failure = FileReplaceResult::Failure;

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename reaches the disk only with its directory.  A directory that
// cannot be synced still holds the new file, so this never fails the update.
void syncDirectory(const std::string& path) {
  int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

FileReplaceResult failed(Failure failure, std::string operation, int error) {
  return {failure, error, std::move(operation)};
}

// The temporary file of the replacement under way, for the signal
// handler; empty between replacements.
char pendingTemp[4096];
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction savedActions[3];

void removeTempAndResignal(int sig) {
  if (pendingTemp[0] != '\0') ::unlink(pendingTemp);
  pendingTemp[0] = '\0';
  for (size_t i = 0; i < 3; ++i) {
    if (kCleanedSignals[i] == sig) ::sigaction(sig, &savedActions[i], nullptr);
  }
  // Blocked while this handler runs: delivered to the old action on return.
  ::raise(sig);
}

// While alive, a signal that ends the program first removes `temp`.
class TempGuard {
 public:
  TempGuard() {
    pendingTemp[0] = '\0';
    struct sigaction action {};
    action.sa_handler = removeTempAndResignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kCleanedSignals) sigaddset(&action.sa_mask, sig);
    for (size_t i = 0; i < 3; ++i) {
      ::sigaction(kCleanedSignals[i], nullptr, &savedActions[i]);
      // A signal the program ignores stays ignored.
      if (savedActions[i].sa_handler != SIG_IGN) ::sigaction(kCleanedSignals[i], &action, nullptr);
    }
    armed_ = true;
  }
  ~TempGuard() {
    if (!armed_) return;
    for (size_t i = 0; i < 3; ++i) ::sigaction(kCleanedSignals[i], &savedActions[i], nullptr);
    pendingTemp[0] = '\0';
  }
  TempGuard(const TempGuard&) = delete;
  TempGuard& operator=(const TempGuard&) = delete;

 private:
  bool armed_ = false;
};

mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a symbolic link names, through every link; `path` itself when
// it is no link (or a dangling one).
std::string linkTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target = real;
  std::free(real);
  return target;
}

FileReplaceResult replace(const std::string& named, std::string_view bytes, bool mayCreate) {
  const std::string path = linkTarget(named);
  struct stat old;
  bool exists = ::lstat(path.c_str(), &old) == 0;
  if (!exists && !(mayCreate && errno == ENOENT)) {
    return failed(Failure::kStat, "stat " + path, errno);
  }
  const std::string pattern = path + ".XXXXXX";
  std::string temp = pattern;
  TempGuard guard;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed(Failure::kCreate, "create " + pattern, errno);
  if (temp.size() < sizeof pendingTemp) std::memcpy(pendingTemp, temp.c_str(), temp.size() + 1);
  auto abandon = [&](FileReplaceResult r) {
    ::close(fd);
    ::unlink(temp.c_str());
    return r;
  };
  mode_t mode = exists && S_ISREG(old.st_mode) ? old.st_mode & 07777 : newFileMode();
  if (exists && S_ISREG(old.st_mode)) {
    struct stat made;
    if (::fstat(fd, &made) != 0) return abandon(failed(Failure::kOwner, "stat " + temp, errno));
    // Changing the owner clears the set-user-ID and set-group-ID bits, so
    // the mode is given after it.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      return abandon(failed(Failure::kOwner, "keep the owner and group of " + path, errno));
    }
  }
  if (::fchmod(fd, mode) != 0) return abandon(failed(Failure::kChmod, "chmod " + temp, errno));
  struct stat given;
  // Some file systems drop special bits silently: the new file must have
  // every bit the old one had.
  if (::fstat(fd, &given) == 0 && (given.st_mode & 07777) != mode) {
    return abandon(failed(Failure::kChmod, "keep the permission bits of " + path, EPERM));
  }
  int writeError = writeAll(fd, bytes);
  if (writeError == 0 && ::fsync(fd) != 0) writeError = errno;
  int closeError = ::close(fd) != 0 ? errno : 0;
  if (writeError != 0 || closeError != 0) {
    ::unlink(temp.c_str());
    return failed(writeError != 0 ? Failure::kWrite : Failure::kClose, "write " + temp,
                  writeError != 0 ? writeError : closeError);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    FileReplaceResult r = failed(Failure::kRename, "rename " + temp + " to " + path, errno);
    ::unlink(temp.c_str());
    return r;
  }
  syncDirectory(path);
  return {};
}

}  // namespace

FileReplaceResult replaceFileWhole(const std::string& path, std::string_view bytes) {
  return replace(path, bytes, false);
}

FileReplaceResult writeFileWhole(const std::string& path, std::string_view bytes) {
  return replace(path, bytes, true);
}

}  // namespace qorda

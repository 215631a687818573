#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

}  // namespace

FileReplaceResult replaceFileWhole(const std::string& path, std::string_view bytes) {
  struct stat old;
  if (::stat(path.c_str(), &old) != 0) return failed(Failure::kStat, "stat " + path, errno);
  const std::string pattern = path + ".XXXXXX";
  std::string temp = pattern;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed(Failure::kCreate, "create " + pattern, errno);
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    FileReplaceResult r = failed(Failure::kChmod, "chmod " + temp, errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return r;
  }
  bool writeFailed = writeAll(fd, bytes) != 0;
  if (!writeFailed) writeFailed = ::fsync(fd) != 0;
  bool closeFailed = ::close(fd) != 0;
  if (writeFailed || closeFailed) {
    ::unlink(temp.c_str());
    return failed(writeFailed ? Failure::kWrite : Failure::kClose, "write " + temp, 0);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    FileReplaceResult r = failed(Failure::kRename, "rename " + temp + " to " + path, errno);
    ::unlink(temp.c_str());
    return r;
  }
  syncDirectory(path);
  return {};
}

}  // namespace qorda

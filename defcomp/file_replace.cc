#include "defcomp/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/fatal.h"
#include "platform/terminal.h"

namespace qorda {
namespace {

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

void reportLine(TextOutput& console, std::string_view operation, int error) {
  console.write(fatalMessage(operation, error) + "\n");
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, TextOutput& console) {
  struct stat old;
  if (::stat(path.c_str(), &old) != 0) {
    reportLine(console, "stat " + path, errno);
    return false;
  }
  const std::string pattern = path + ".XXXXXX";
  std::string temp = pattern;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    reportLine(console, "create " + pattern, errno);
    return false;
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    reportLine(console, "chmod " + temp, errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // Once an error has happened it stays recorded: a failed write or sync
  // reports "flush error", and the close after it "close error".
  bool failed = writeAll(fd, bytes) != 0;
  if (!failed) failed = ::fsync(fd) != 0;
  if (failed) console.write("flush error\n");
  if (::close(fd) != 0) failed = true;
  if (failed) {
    console.write("close error\n");
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    reportLine(console, "rename " + temp + " to " + path, errno);
    ::unlink(temp.c_str());
    return false;
  }
  syncDirectory(path);
  return true;
}

}  // namespace qorda

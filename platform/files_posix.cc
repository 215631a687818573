/*
 * Finds the program directory, tests and lists names, and reads and writes files through direct
 * POSIX calls. Simple queries answer with false, an errno or an empty result, while a failure that
 * would lose data is thrown as HostError. OutputFile gathers bytes in a buffer that send() and
 * flush() write out and close() completes. StreamCopy turns a stream that can be read once into a
 * file that can be opened again by path. BlockFile, OutputFile and StreamCopy each own one
 * descriptor, with -1 for none.
 */
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "common/host_error.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace qorda {

void holdClosedStandardStreams() {
  // The upward order matters: the descriptors below fd are already taken, so open() returns fd
  // itself. With 0 and 2 closed, 0 is filled for writing, 1 is passed over and 2 is filled for
  // reading.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one.
    int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY));
    if (held >= 0 && held != fd) ::close(held);
  }
}

std::string executableDir() {
  std::string exe(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0) return "";
  // readlink writes no terminating null; its count gives the length.
  exe.resize(static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

namespace {

std::string withSlash(std::string d) {
  if (!d.empty() && d.back() != '/') d.push_back('/');
  return d;
}

// Makes the folder and those above it that are missing; true when this
// call made the last one.
bool makeFolders(const std::string& dir) {
  bool made = false;
  // The search starts at 1 to pass over the root, and a folder is made only where a slash follows
  // its name, so `dir` must end in "/". "/home/u/.config/qorda/" tries /home, /home/u,
  // /home/u/.config and /home/u/.config/qorda in turn.
  for (size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1)) {
    std::string part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) == 0) {
      made = true;
    } else if (errno == EEXIST) {
      struct stat st;
      // EEXIST also comes for a plain file of that name. stat follows links, so a link to a folder
      // passes.
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw HostError("create " + part, ENOTDIR);
      made = false;
    } else {
      throw HostError("create " + part, errno);
    }
  }
  return made;
}

}  // namespace

std::string programDirFor(const Environment& env, const std::string& exeDir) {
  // Taken as given: the folder is neither checked nor made here.
  if (!env.qordaDir.empty()) return withSlash(env.qordaDir);
  if (pathExists(exeDir + "qorda.cfg")) return exeDir;
  // A relative XDG_CONFIG_HOME is no folder, as the base directory rules say.
  std::string config = env.xdgConfigHome.starts_with('/') ? withSlash(env.xdgConfigHome)
                       : !env.home.empty()                ? withSlash(env.home) + ".config/"
                                                          : std::string();
  if (config.empty()) return exeDir;
  const std::string dir = config + "qorda/";
  // Only the call that made the folder copies the defaults, so a qorda.cfg the user has deleted
  // later does not come back.
  if (makeFolders(dir)) {
    // A new folder starts from the installed defaults.
    std::string defaults;
    if (readWholeFile(exeDir + "../share/qorda/qorda.cfg", defaults) == 0) {
      OutputFile copy(dir + "qorda.cfg");
      copy.send(defaults);
      // The destructor does not write the buffer, so without this call the copy could stay empty.
      copy.close();
    }
  }
  return dir;
}

std::string programDir(const Environment& env) { return programDirFor(env, executableDir()); }

bool fileExists(const std::string& name) {
  if (name.empty()) return false;
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

bool pathExists(const std::string& path) {
  // stat follows links, so a dangling link counts as absent here, unlike in createNewFile.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int createNewFile(const std::string& path) {
  // O_EXCL makes the test and the creation one step, which is what lets only one of two programs
  // win.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  return ::close(fd) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) { return std::remove(path.c_str()) == 0 ? 0 : errno; }

std::vector<std::string> directoryNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (struct dirent* entry = ::readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

std::vector<std::string> searchDirectory(const std::string& spec) {
  std::vector<std::string> names;
  if (spec.empty()) return names;
  size_t slash = spec.rfind('/');
  std::string dir = slash == std::string::npos ? "." : spec.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
  if (pattern.empty()) return names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (struct dirent* entry = ::readdir(d)) {
    std::string name = entry->d_name;
    // This comes before the match, so even the pattern ".*" lists no hidden file.
    if (name.empty() || name[0] == '.') continue;
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD | FNM_NOESCAPE) != 0) continue;
    struct stat st;
    std::string full = (slash == std::string::npos ? std::string() : dir) + name;
    // A name that cannot be examined, such as a dangling link, stays in the list.
    if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    names.push_back(name);
  }
  ::closedir(d);
  return names;
}

std::string regularFileHead(const std::string& path, size_t size) {
  std::string head;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return head;
  struct stat st;
  // The open descriptor is examined, not the path, so the file tested is the file read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    head.resize(size);
    ssize_t n = ::pread(fd, head.data(), size, 0);
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  ::close(fd);
  return head;
}

bool BlockFile::open(const std::string& path) {
  // An object that already has a file refuses a second one and keeps the first.
  if (fd_ >= 0) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Opening a directory for reading succeeds, so it has to be told apart afterwards.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

size_t BlockFile::read(uint8_t* buffer, size_t size) {
  if (fd_ < 0) return 0;
  size_t done = 0;
  // Blocks are read whole: a short read from a pipe is topped up.
  while (done < size) {
    ssize_t n = ::read(fd_, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // Bytes read before an error are still returned.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void BlockFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

OutputFile::OutputFile(const std::string& path, bool claimed) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | (claimed ? 0 : O_TRUNC) | O_CLOEXEC, 0666);
  if (fd_ < 0) throw HostError("create " + path, errno);
}

std::unique_ptr<OutputFile> OutputFile::standardOutput() {
  // The 3 asks for a descriptor of 3 or above, so the duplicate cannot take the place of a closed
  // standard stream.
  int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) throw HostError("write standard output", errno);
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<OutputFile>(new OutputFile(fd, "standard output"));
}

std::unique_ptr<OutputFile> OutputFile::duplicate() const {
  // Both descriptors share one file position, so their writes follow each other. Bytes still in
  // this object's buffer are not passed on.
  int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) throw HostError("write " + path_, errno);
  return std::unique_ptr<OutputFile>(new OutputFile(fd, path_));
}

StreamCopy::StreamCopy(const Environment& env, const std::string& source) {
  int from = STDIN_FILENO;
  const std::string what = source.empty() ? "standard input" : source;
  if (!source.empty()) {
    from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return;
  }
  // Closes the source on every way out, the throws included, but leaves standard input open.
  struct Closer {
    int fd;
    ~Closer() {
      if (fd != STDIN_FILENO) ::close(fd);
    }
  } closer{from};
  const std::string dir = env.tmpDir.empty() ? "/tmp" : env.tmpDir;
  fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A file system without unnamed files: a named one, removed at once.
    std::string name = dir + "/qorda-stdin-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) throw HostError("create " + name, errno);
    ::unlink(name.c_str());
  }
  // Set only when the source is a terminal, and held until the constructor ends, by return or by
  // throw.
  std::optional<TerminalModeForTyping> typing;
  if (::isatty(from)) typing.emplace();
  char block[65536];
  for (;;) {
    ssize_t n = ::read(from, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw HostError("read " + what, errno);
    if (n == 0) break;
    int error = writeAll(fd_, std::string_view(block, static_cast<size_t>(n)));
    if (error != 0) throw HostError("write the copy of " + what + " in " + dir, error);
  }
  // Opening this path gives a new file position at 0, although fd_ itself now stands at the end,
  // so each reader starts from the first byte. The path works only while this object keeps fd_
  // open.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

StreamCopy::~StreamCopy() {
  if (fd_ >= 0) ::close(fd_);
}

bool isStream(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::send(std::string_view bytes) {
  buffer_.append(bytes);
  // The limit is 65536 bytes: 65000 buffered and 1000 more make 66000, and all of them are written
  // at once.
  if (buffer_.size() >= 1 << 16) flush();
}

void OutputFile::flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  int error = writeAll(fd_, buffer_);
  if (error != 0) throw HostError("write " + path_, error);
  buffer_.clear();
}

void OutputFile::close() {
  if (fd_ < 0) return;
  flush();
  int fd = fd_;
  // Cleared before the close, so the destructor does not close the same number again when the
  // throw below is taken. If flush() throws, fd_ is still set and the destructor closes it.
  fd_ = -1;
  if (::close(fd) != 0) throw HostError("close " + path_, errno);
}

namespace {

// Everything from the open descriptor to its end; 0 or the errno of a
// failed read.  Closes the descriptor.
int readAll(int fd, std::string& bytes) {
  char block[65536];
  int error = 0;
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    // Tested before the append, so `bytes` never grows past the limit; a file of exactly 64 MB
    // still passes.
    if (bytes.size() + static_cast<size_t>(n) > kWholeFileLimit) {
      error = EFBIG;
      break;
    }
    bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return error;
}

}  // namespace

unsigned linkCount(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<unsigned>(st.st_nlink);
}

int readWholeFile(const std::string& path, std::string& bytes) {
  // Cleared first, so a failed open leaves no old content behind.
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  return readAll(fd, bytes);
}

bool readTextLines(const std::string& path, std::vector<std::string>& lines) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  if (int error = readAll(fd, text); error != 0) throw HostError("read " + path, error);
  size_t start = 0;
  // "a\r\nb" gives "a" and "b". A final LF adds no empty line, and an empty file gives none. Lines
  // are added after those already in `lines`.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t stop = end == std::string::npos ? text.size() : end;
    std::string line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace qorda

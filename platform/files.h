// Files: the program's own directory, file tests, erasing, directory
// listing and the search of a file specification, reading a file in blocks and writing an output
// file.
#ifndef QORDA_PLATFORM_FILES_H_
#define QORDA_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/output_channel.h"
#include "platform/environment.h"

namespace qorda {

// Descriptors 0, 1 and 2 that are closed when a program starts are taken
// by /dev/null opened the other way round (standard input for writing,
// the outputs for reading): no file the program opens later takes their
// place, and reading or writing them still fails as on a closed one.
// Called first by each program's main.
void holdClosedStandardStreams();

// The directory of the running executable, with its final "/".
std::string executableDir();

// The program directory, where the settings file, the menu's sets and
// titles live, with its final "/": QORDA_DIR when set; else `exeDir` when
// it holds qorda.cfg (a build tree, a copied folder); else the user's
// ${XDG_CONFIG_HOME:-$HOME/.config}/qorda (an XDG_CONFIG_HOME that is not
// absolute counts as unset), made on first use with a copy of
// the installed qorda.cfg (`exeDir`/../share/qorda/qorda.cfg, when there is
// one).  Without HOME and XDG_CONFIG_HOME, `exeDir`.  A folder that cannot
// be made throws HostError.
std::string programDirFor(const Environment& env, const std::string& exeDir);

// programDirFor the running executable's folder.
std::string programDir(const Environment& env);

// The file can be opened for reading.  An empty name is false without
// touching the disk.  Never reports an error.
bool fileExists(const std::string& name);

// Something is there under `path`, whether or not it can be read.
bool pathExists(const std::string& path);

// `path` names a directory (through symbolic links).
bool isDirectory(const std::string& path);

// Creates `path` as a new empty file, only when nothing at all is there
// under that name (a dangling symbolic link counts as something): 0, or
// the errno of the failure, EEXIST when the name is taken.  Two programs
// that create the same name at once never both succeed.
int createNewFile(const std::string& path);

// Erases the file; 0, or the errno of the failure.
int removeFile(const std::string& path);

// Every name in the directory but "." and "..", in the directory's order;
// an unreadable directory gives no names.
std::vector<std::string> directoryNames(const std::string& dir);

// The names in the directory of `spec` whose names match its last path
// component, with "*", "?" and "[...]" as in the shell ("\\" is no escape,
// as it can be the second byte of a Shift-JIS character), case-sensitive.  Hidden
// files (leading ".") and directories are not listed.  The order is the
// directory's; an unreadable directory gives no names.
std::vector<std::string> searchDirectory(const std::string& spec);

// A file read in blocks into memory the caller lends.
// The first `size` bytes of a regular file (fewer when it is shorter); empty
// for anything else (a pipe's bytes would be lost) or a file that cannot
// be read.
std::string regularFileHead(const std::string& path, size_t size);

class BlockFile {
 public:
  BlockFile() = default;
  ~BlockFile() { close(); }
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // False when the file cannot be opened for reading or is a directory.
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // Up to `size` bytes; 0 at the end of the file or on a read error.
  size_t read(uint8_t* buffer, size_t size);
  void close();

 private:
  int fd_ = -1;
};

// An output file created (or truncated) for one input file.  Writes go
// through a buffer; a failed create, write or close throws HostError naming
// the file.  Only close() completes the file: one destroyed without it (a
// run that ends on a failure) keeps what was written before and no more.
class OutputFile : public OutputChannel {
 public:
  // `claimed`: the file was just created empty for this run (a numbered
  // name claimed), so it is opened as it is: emptying a file makes ext4
  // write its blocks out at the close (its guard for files rewritten in
  // place), which a short run would wait for.
  explicit OutputFile(const std::string& path, bool claimed = false);
  // The file goes to standard output (a duplicate of it, closed by close());
  // failures name "standard output".
  static std::unique_ptr<OutputFile> standardOutput();
  // A duplicate of this file's descriptor with a buffer of its own, closed
  // by its close(); failures name the same file.  A device or a FIFO kept
  // open for a whole run gives each input file's stream so.
  std::unique_ptr<OutputFile> duplicate() const;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void send(std::string_view bytes) override;
  // Writes what is buffered.
  void flush();
  // Flushes and closes; reports a failure like a failed write.
  void close();

 private:
  OutputFile(int fd, std::string name) : path_(std::move(name)), fd_(fd) {}

  std::string path_;
  int fd_ = -1;
  std::string buffer_;
};

// Standard input, or a stream named as a file (a FIFO, a pipe such as
// `<(gnuplot ...)`, a device), copied to an unnamed temporary file (in
// TMPDIR, else /tmp) at construction, to be opened by path() and read like
// a file, as often as needed; the copy goes with the object.  A named
// stream that cannot be opened gives an empty path().  A failed read or
// write throws HostError.
class StreamCopy {
 public:
  // `source` empty: standard input.
  explicit StreamCopy(const Environment& env, const std::string& source = "");
  ~StreamCopy();
  StreamCopy(const StreamCopy&) = delete;
  StreamCopy& operator=(const StreamCopy&) = delete;

  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// `path` names a stream that gives its bytes once (a FIFO, a pipe, a
// socket or a character device), not a file that can be read again.
bool isStream(const std::string& path);

// The most a whole-file read takes, far above any real settings, set,
// definition or program file: an endless file (/dev/zero) ends with
// EFBIG instead of filling the memory.
constexpr size_t kWholeFileLimit = size_t{64} << 20;

// Hard links of the file `path` names (through symbolic links); 0 when it
// cannot be examined.
unsigned linkCount(const std::string& path);

// The whole file into `bytes`; 0, or the errno of the failed open or read
// (EFBIG above kWholeFileLimit).
int readWholeFile(const std::string& path, std::string& bytes);

// Reads a whole text file as lines: a line ends at LF, and a CR before the
// LF is not part of it.  Returns false when the file cannot be opened;
// a read error after opening, or a file above kWholeFileLimit, throws
// HostError.
bool readTextLines(const std::string& path, std::vector<std::string>& lines);

}  // namespace qorda

#endif  // QORDA_PLATFORM_FILES_H_

// Replacing a file whole, so that a failure part way never leaves a
// damaged file behind.
#ifndef QORDA_PLATFORM_FILE_REPLACE_H_
#define QORDA_PLATFORM_FILE_REPLACE_H_

#include <string>
#include <string_view>

namespace qorda {

// The step of a replacement that failed, and why.
struct FileReplaceResult {
  enum class Failure {
    kNone,
    kStat,    // the old file cannot be examined
    kCreate,  // no new file beside it
    kOwner,   // the new file cannot take the old owner and group
    kChmod,   // the new file cannot take the old permission bits
    kWrite,   // a write or the flush to the disk failed (the close is not tried on its own)
    kClose,   // the close failed after every byte was written
    kRename,  // the new file cannot take the old one's place
  };
  Failure failure = Failure::kNone;
  int error = 0;          // the errno of the failed step
  std::string operation;  // what failed, with its paths: "create <path>.XXXXXX"
  bool ok() const { return failure == Failure::kNone; }
};

// Writes `bytes` to a new file beside `path` (its name is `path` plus a
// dot and six random characters), flushes it to the disk, gives it the
// owner, group and permission bits of `path` (special bits included) and
// renames it over `path`.  On any failure the old file stays as it was and
// the new one is removed; so it is when SIGINT, SIGTERM or SIGHUP arrives
// during the replacement (the signal then goes on to the handler that was
// there before, or ends the program).  A symbolic link is followed: the
// file it names is replaced and the link stays.
FileReplaceResult replaceFileWhole(const std::string& path, std::string_view bytes);

// As replaceFileWhole, and a `path` that does not exist yet is created
// with the permissions a new file gets (0666 less the umask).
FileReplaceResult writeFileWhole(const std::string& path, std::string_view bytes);

}  // namespace qorda

#endif  // QORDA_PLATFORM_FILE_REPLACE_H_

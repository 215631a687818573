#include "defcomp/file_replace.h"

#include "platform/fatal.h"
#include "platform/file_replace.h"

namespace qorda {

bool replaceFile(const std::string& path, std::string_view bytes, TextOutput& console) {
  using Failure = FileReplaceResult::Failure;
  FileReplaceResult r = replaceFileWhole(path, bytes);
  switch (r.failure) {
    case Failure::kNone:
      return true;
    // Once an error has happened it stays recorded: a failed write or sync
    // reports "flush error", and the close after it "close error".
    case Failure::kWrite:
      console.write("flush error\n");
      [[fallthrough]];
    case Failure::kClose:
      console.write("close error\n");
      return false;
    default:
      console.write(fatalMessage(r.operation, r.error) + "\n");
      return false;
  }
}

}  // namespace qorda

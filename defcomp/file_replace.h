// Replacing the print program's file, with qordac's report of a failure.
#ifndef QORDA_DEFCOMP_FILE_REPLACE_H_
#define QORDA_DEFCOMP_FILE_REPLACE_H_

#include <string>
#include <string_view>

#include "common/text_output.h"

namespace qorda {

// Replaces `path` whole with `bytes` (replaceFileWhole).  On any failure
// the old file stays as it was, one line per failure goes to the console
// ("flush error" when the data may not have reached the disk, then "close
// error"; otherwise the failed operation with its error) and the result is
// false.
bool replaceFile(const std::string& path, std::string_view bytes, TextOutput& console);

}  // namespace qorda

#endif  // QORDA_DEFCOMP_FILE_REPLACE_H_

// Replacing a file whole, so that a failure part way never leaves a
// damaged file behind.
#ifndef QORDA_DEFCOMP_FILE_REPLACE_H_
#define QORDA_DEFCOMP_FILE_REPLACE_H_

#include <string>
#include <string_view>

#include "common/text_output.h"

namespace qorda {

// Writes `bytes` to a new file beside `path` (its name is `path` plus a
// dot and six random characters), flushes it to the disk, gives it the
// permission bits of `path` and renames it over `path`.  On any failure
// the old file stays as it was, the new one is removed, one line per
// failure goes to the console ("flush error" when the data may not have
// reached the disk, then "close error") and the result is false.
bool replaceFile(const std::string& path, std::string_view bytes, TextOutput& console);

}  // namespace qorda

#endif  // QORDA_DEFCOMP_FILE_REPLACE_H_

// Starting another program in place of this one, and the file tests of the
// program search.
#ifndef QORDA_PLATFORM_PROCESS_H_
#define QORDA_PLATFORM_PROCESS_H_

#include <string>
#include <vector>

namespace qorda {

// A regular file (after symbolic links) with execute permission for us.
bool isExecutableFile(const std::string& path);

// A regular file (after symbolic links).
bool isRegularFile(const std::string& path);

// Replaces the process with the program at `path`; `args` are its whole
// argument vector, the program's own name first.  Returns only when the
// start failed, with the error number.
int replaceProcess(const std::string& path, const std::vector<std::string>& args);

}  // namespace qorda

#endif  // QORDA_PLATFORM_PROCESS_H_

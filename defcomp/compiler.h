// The printer-definition compiler's run: check the two files, read the
// definitions, list the printers and patch the print program.
#ifndef QORDA_DEFCOMP_COMPILER_H_
#define QORDA_DEFCOMP_COMPILER_H_

#include <string>
#include <vector>

#include "common/text_output.h"

namespace qorda {

constexpr char kDefinitionFileName[] = "QORDAC.CFG";
// The print program in the current directory, when no path is given.
constexpr char kDefaultExecutable[] = "qorda";

// Lets qordac replace an executable that has several hard links under the
// name given alone; without it such a file is refused.
constexpr char kSplitLinksOption[] = "--split-links";

// The definition file in `dir` as it is named there: QORDAC.CFG itself, or
// else the first name (in byte order) that matches it in any letter case;
// "" when there is none.
std::string findDefinitionFile(const std::string& dir);

// The whole run, with `args` the command-line arguments after the
// program's name (the first, if any, is the executable's path).  Returns
// the exit status: kExitOk after an update, kExitFailure otherwise.
int runCompiler(const std::vector<std::string>& args, TextOutput& console);

std::string missingFileMessage(const std::string& name);

}  // namespace qorda

#endif  // QORDA_DEFCOMP_COMPILER_H_

// Starting the print program with the chosen set and the plot files: the
// program search (the bare name, then a shell script ".sh", along PATH when
// the name holds no directory), the command tail, and the hand-over, in
// which the print program replaces the menu's process.
#ifndef QORDA_MENU_START_PROGRAM_H_
#define QORDA_MENU_START_PROGRAM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace qorda {

// The command tail holds at most this many characters.
constexpr size_t kMaxTail = 126;

enum class ProgramKind {
  kDirect,         // an executable file, started as it is
  kScript,         // name.sh, started through the command interpreter
  kNotExecutable,  // something is there under the name, but no program to run
  kNotFound,
};

struct FoundProgram {
  std::string path;
  ProgramKind kind = ProgramKind::kNotFound;
};

// The name with its extension replaced by (or, without one, followed by)
// "." and `extension`; the extension dot is the last "." after the last
// "/" (second bytes of double-byte characters do not count).
std::string forceExtension(std::string_view name, std::string_view extension);

// d, "/" unless d ends with one, then the name; the name alone for an
// empty d.
std::string joinPath(std::string_view d, std::string_view name);

// The element of a PATH list at `position` (blanks and control bytes
// around it skipped, the ":" behind it stepped over); empty at an empty
// element or at the end of the list.
std::string nextPathElement(std::string_view list, size_t& position);

// The bare name when it is an executable file, else name.sh when that is a
// file, else the bare name as kNotExecutable when anything is there (a file
// without execute permission, a folder).
FoundProgram findWithExtension(const std::string& name);

// findWithExtension on the name, then, for a name without a directory, in
// each directory of `pathList` up to its first empty element.
FoundProgram findProgram(const std::string& name, std::string_view pathList);

// What is started: the file to execute and its whole argument vector.
struct StartPlan {
  FoundProgram found;
  std::string program;            // empty when nothing was found
  std::vector<std::string> args;  // the program's own name first
  std::string dropped;            // what the cut to kMaxTail left out
  size_t droppedWords = 0;        // the plot files (and options) in it
};

// The tail is `arguments` cut to kMaxTail characters, back to the blank
// before a word that the cut would split, and split at blanks;
// a script goes to `interpreter` with its path as the first argument.
StartPlan planStart(const std::string& name, std::string_view arguments, std::string_view pathList,
                    const std::string& interpreter);

// The warning line for a cut tail, and the line for a missing program.
// "qordam: the command line is cut to 126 characters, 2 files left out: a b"
std::string cutWarning(std::string_view dropped, size_t words);
std::string missingProgramMessage(std::string_view name);
std::string notExecutableMessage(std::string_view name);

// Finds the program `name` (PATH and COMSPEC from the environment; /bin/sh
// when COMSPEC is not set), warns about a cut tail, restores the terminal
// and replaces the process with it.  Returns only when there is nothing to
// start: "<name>: not found" (exit status 127) or "<name>: not executable"
// (126) is written and the status returned.  A failed start throws
// HostError.
int startPrintProgram(const std::string& name, const std::string& arguments,
                      const Environment& env);

}  // namespace qorda

#endif  // QORDA_MENU_START_PROGRAM_H_

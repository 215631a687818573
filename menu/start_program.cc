/*
 * Resolves a program name to a file, cuts and splits the argument text, and replaces the current
 * process with the result. planStart makes the decisions and hands them back as a StartPlan, using
 * findProgram for the file and splitAtBlanks for the words; startPrintProgram then restores the
 * terminal, writes messages to standard error and calls replaceProcess. Both name scans, for the
 * last slash and for the extension dot, jump over the byte after a double-byte lead, so that byte
 * is not compared with either character.
 */
#include "menu/start_program.h"

#include <cstdlib>

#include "common/exit_codes.h"
#include "common/host_error.h"
#include "common/shift_jis.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace qorda {
namespace {

constexpr char kListSeparator = ':';
constexpr int kStandardError = 2;

// Zero is not counted as blank: nextPathElement reads 0 past the end of its list, and its skipping
// loops would otherwise run on without end.
bool isBlankOrControl(unsigned char b) { return b >= 0x01 && b <= 0x20; }

// The position of the last "/" (or npos), double-byte characters skipped.
size_t lastSeparator(std::string_view name) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (isSjisLead(b)) {
      ++i;
    } else if (b == '/') {
      last = i;
    }
  }
  return last;
}

std::vector<std::string> splitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

void writeError(const std::string& line) {
  std::string text = line + "\n";
  writeAll(kStandardError, text);
}

}  // namespace

std::string forceExtension(std::string_view name, std::string_view extension) {
  size_t slash = lastSeparator(name);
  // Starting behind the slash keeps a dot in a directory out of it: for "/opt/q-0.21/qorda" the
  // scan begins at index 12 and finds none, so ".sh" is appended.
  size_t from = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = std::string_view::npos;
  for (size_t i = from; i < name.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (isSjisLead(b)) {
      ++i;
    } else if (b == '.') {
      dot = i;
    }
  }
  std::string base(dot == std::string_view::npos ? name : name.substr(0, dot));
  return base + "." + std::string(extension);
}

std::string joinPath(std::string_view d, std::string_view name) {
  if (d.empty()) return std::string(name);
  std::string path(d);
  if (path.back() != '/') path.push_back('/');
  return path + std::string(name);
}

std::string nextPathElement(std::string_view list, size_t& position) {
  // Reading 0 past the end stops each loop below, since 0 is neither blank nor above 0x20. The
  // unsigned type keeps bytes from 0x80 up above 0x20 as well.
  auto at = [&](size_t p) -> unsigned char {
    return p < list.size() ? static_cast<unsigned char>(list[p]) : 0;
  };
  while (isBlankOrControl(at(position))) ++position;
  std::string element;
  while (at(position) > 0x20 && at(position) != kListSeparator) {
    element.push_back(static_cast<char>(at(position)));
    ++position;
  }
  while (isBlankOrControl(at(position))) ++position;
  if (at(position) == kListSeparator) ++position;
  return element;
}

FoundProgram findWithExtension(const std::string& name) {
  if (isExecutableFile(name)) return {name, ProgramKind::kDirect};
  // A name already ending in ".sh" maps to itself here, so "run.sh" without execute permission is
  // still found as a script.
  std::string script = forceExtension(name, "sh");
  if (isRegularFile(script)) return {script, ProgramKind::kScript};
  if (pathExists(name)) return {name, ProgramKind::kNotExecutable};
  return {};
}

FoundProgram findProgram(const std::string& name, std::string_view pathList) {
  FoundProgram found = findWithExtension(name);
  auto runnable = [](const FoundProgram& f) {
    return f.kind == ProgramKind::kDirect || f.kind == ProgramKind::kScript;
  };
  if (runnable(found)) return found;
  // The name as given has been tried by now; with a slash in it PATH is not consulted, and found
  // may be kNotExecutable or kNotFound.
  if (lastSeparator(name) != std::string_view::npos) return found;
  size_t position = 0;
  for (;;) {
    std::string d = nextPathElement(pathList, position);
    // An empty element ends the search.
    if (d.empty()) break;
    FoundProgram there = findWithExtension(joinPath(d, name));
    if (runnable(there)) return there;
    // The first that cannot be started is what is reported if none can.
    if (found.kind == ProgramKind::kNotFound) found = there;
  }
  return found;
}

StartPlan planStart(const std::string& name, std::string_view arguments, std::string_view pathList,
                    const std::string& interpreter) {
  StartPlan plan;
  plan.found = findProgram(name, pathList);
  std::string_view tail = arguments.substr(0, kMaxTail);
  if (arguments.size() > kMaxTail) {
    // A word cut in two would name another file (plot1 of plot11.plt):
    // the cut goes back to the blank before it.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // This is the first character beyond the limit. If it is blank, the last kept word ends by
    // itself; otherwise the tail goes back to its last blank, or to nothing when it has none, and
    // the split word moves whole into dropped.
    if (!blank(arguments[kMaxTail])) {
      size_t start = tail.find_last_of(" \t");
      tail = tail.substr(0, start == std::string_view::npos ? 0 : start);
    }
    std::string_view rest = arguments.substr(tail.size());
    // Blanks alone beyond the cut leave dropped empty, so no warning follows from them.
    size_t first = rest.find_first_not_of(" \t");
    plan.dropped = first == std::string_view::npos ? "" : std::string(rest.substr(first));
    plan.droppedWords = splitAtBlanks(plan.dropped).size();
  }
  std::vector<std::string> words = splitAtBlanks(tail);
  switch (plan.found.kind) {
    case ProgramKind::kDirect:
      plan.program = plan.found.path;
      plan.args.push_back(plan.found.path);
      break;
    case ProgramKind::kScript:
      // The script's path is an argument of the interpreter, never a text
      // for it to read as a command, so no file name meets a shell.
      plan.program = interpreter;
      plan.args.push_back(interpreter);
      plan.args.push_back(plan.found.path);
      break;
    case ProgramKind::kNotExecutable:
    case ProgramKind::kNotFound:
      // program and args stay empty here, so a caller has to go by found.kind first.
      return plan;
  }
  plan.args.insert(plan.args.end(), words.begin(), words.end());
  return plan;
}

std::string cutWarning(std::string_view dropped, size_t words) {
  return programName() + ": the command line is cut to " + std::to_string(kMaxTail) +
         " characters, " + std::to_string(words) + (words == 1 ? " file" : " files") +
         " left out: " + std::string(dropped);
}

std::string missingProgramMessage(std::string_view name) {
  return std::string(name) + ": not found";
}

std::string notExecutableMessage(std::string_view name) {
  return std::string(name) + ": not executable";
}

int startPrintProgram(const std::string& name, const std::string& arguments,
                      const Environment& env) {
  std::string interpreter = env.comspec.empty() ? "/bin/sh" : env.comspec;
  StartPlan plan = planStart(name, arguments, env.path, interpreter);
  // This comes before the messages and the hand-over, because once the process is replaced no code
  // here runs to do it.
  restoreTerminal();
  if (plan.found.kind == ProgramKind::kNotFound) {
    writeError(missingProgramMessage(name));
    return kExitNotFound;
  }
  if (plan.found.kind == ProgramKind::kNotExecutable) {
    writeError(notExecutableMessage(plan.found.path));
    return kExitNotExecutable;
  }
  if (!plan.dropped.empty()) writeError(cutWarning(plan.dropped, plan.droppedWords));
  // A return from replaceProcess at all means the start failed, and its result goes into the
  // HostError.
  int error = replaceProcess(plan.program, plan.args);
  throw HostError("start " + plan.program, error);
}

}  // namespace qorda

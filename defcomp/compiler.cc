/*
 * Runs the compiler in stages: find the executable and the definition file, parse the lines into
 * PrinterDefinitions, list the printers, patch. A stage that fails ends the run with kExitFailure.
 * The executable is handed to patchExecutable only after the rest has succeeded, so a bad
 * definition stops the run before patching.
 */
#include "defcomp/compiler.h"

#include <algorithm>

#include "common/exit_codes.h"
#include "common/text.h"
#include "defcomp/definition_parser.h"
#include "defcomp/table_patch.h"
#include "platform/files.h"

namespace qorda {

std::string findDefinitionFile(const std::string& dir) {
  if (pathExists(dir + "/" + kDefinitionFileName)) return kDefinitionFileName;
  std::vector<std::string> matches;
  for (const std::string& name : directoryNames(dir)) {
    if (upperAscii(name) == kDefinitionFileName) matches.push_back(name);
  }
  if (matches.empty()) return "";
  // Taking the smallest name makes the choice independent of the order in which directoryNames
  // lists them.
  return *std::min_element(matches.begin(), matches.end());
}

int runCompiler(const std::vector<std::string>& args, TextOutput& console) {
  bool splitLinks = false;
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    if (arg == kSplitLinksOption) {
      splitLinks = true;
    } else {
      // The option may stand anywhere; of the other arguments only the first counts.
      names.push_back(arg);
    }
  }
  std::string executable = names.empty() ? kDefaultExecutable : names[0];
  if (!fileExists(executable)) {
    console.write(missingFileMessage(executable) + "\n");
    return kExitFailure;
  }
  std::string definitionFile = findDefinitionFile(".");
  std::vector<std::string> lines;
  // The empty test comes first, so no read is tried without a name.
  if (definitionFile.empty() || !readTextLines(definitionFile, lines)) {
    console.write(
        missingFileMessage(definitionFile.empty() ? kDefinitionFileName : definitionFile) + "\n");
    return kExitFailure;
  }

  PrinterDefinitions defs;
  std::string message;
  if (!parseDefinitions(lines, defs, message)) {
    console.writeSystemText(message + "\n");
    return kExitFailure;
  }
  if (!listPrinters(defs, console)) return kExitFailure;
  if (!patchExecutable(executable, defs, splitLinks, console)) return kExitFailure;
  return kExitOk;
}

std::string missingFileMessage(const std::string& name) { return name + " not found"; }

}  // namespace qorda

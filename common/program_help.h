// The requests every program answers before anything else: --help (or -h)
// and --version, each as the only argument.
#ifndef QORDA_COMMON_PROGRAM_HELP_H_
#define QORDA_COMMON_PROGRAM_HELP_H_

#include <string>
#include <string_view>
#include <vector>

namespace qorda {

enum class HelpRequest {
  kNone,     // any other command line: the program runs
  kHelp,     // --help or -h alone
  kVersion,  // --version alone
};

HelpRequest helpRequest(const std::vector<std::string>& args);

// The banner line of the print program, then `program` and the project's
// version: "qordac 0.21".
std::string versionText(std::string_view program);

}  // namespace qorda

#endif  // QORDA_COMMON_PROGRAM_HELP_H_

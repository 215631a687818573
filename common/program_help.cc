/*
 * Recognises a lone help or version argument and builds the version text.
 */
#include "common/program_help.h"

#include "common/version.h"

namespace qorda {

HelpRequest helpRequest(const std::vector<std::string>& args) {
  // A help word beside other arguments is no request; the program gets the whole line.
  if (args.size() != 1) return HelpRequest::kNone;
  if (args[0] == "--help" || args[0] == "-h") return HelpRequest::kHelp;
  if (args[0] == "--version") return HelpRequest::kVersion;
  return HelpRequest::kNone;
}

std::string versionText(std::string_view program) {
  return std::string(kBannerText) + kVersionText + "\n" + std::string(program) + " " +
         kProjectVersion + "\n";
}

}  // namespace qorda

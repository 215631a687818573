// qordac: compiles a printer definition file into the printer table of the
// print program's executable.
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "common/host_error.h"
#include "common/program_help.h"
#include "defcomp/compiler.h"
#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  qorda::holdClosedStandardStreams();
  qorda::setProgramName("qordac");
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    qorda::StdioOutput console(1, qorda::terminalIsUtf8(qorda::readEnvironment()));
    switch (qorda::helpRequest(args)) {
      case qorda::HelpRequest::kHelp:
        console.write(
            "usage:\n"
            "  qordac [executable]\n"
            "    writes the four printers of QORDAC.CFG in the current directory into\n"
            "    the printer table of executable (default: qorda in the current directory)\n"
            "  qordac --split-links executable\n"
            "    the same for an executable with several hard links: this name gets the\n"
            "    new table, the other names keep the old one\n"
            "  qordac --help | -h | --version\n");
        return qorda::kExitOk;
      case qorda::HelpRequest::kVersion:
        console.write(qorda::versionText("qordac"));
        return qorda::kExitOk;
      case qorda::HelpRequest::kNone:
        break;
    }
    return qorda::runCompiler(args, console);
  } catch (const qorda::HostError& e) {
    // Every failure of qordac ends with status 1, a failed system
    // operation too (a QORDAC.CFG that is a folder); its report names the
    // error.
    qorda::writeAll(2, qorda::fatalMessage(e.what(), e.error()) + "\n");
    return qorda::kExitFailure;
  }
}

// qordac: compiles a printer definition file into the printer table of the
// print program's executable.
#include <string>
#include <vector>

#include "common/host_error.h"
#include "defcomp/compiler.h"
#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  qorda::setProgramName("qordac");
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    qorda::StdioOutput console(1, qorda::terminalIsUtf8(qorda::readEnvironment()));
    return qorda::runCompiler(args, console);
  } catch (const qorda::HostError& e) {
    qorda::fatal(e.what(), e.error());
  }
}

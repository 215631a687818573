// qordac: compiles a printer definition file into the printer table of the
// print program's executable.
#include <string>
#include <vector>

#include "defcomp/compiler.h"
#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  qorda::setProgramName("qordac");
  std::vector<std::string> args(argv + 1, argv + argc);
  qorda::StdioOutput console(1, qorda::terminalIsUtf8(qorda::readEnvironment()));
  return qorda::runCompiler(args, console);
}

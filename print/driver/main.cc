// qorda: prints HP-GL plotter files on dot-matrix printers.
#include <memory>
#include <string>
#include <vector>

#include "common/host_error.h"
#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "print/driver/print_job.h"
#include "print/driver/run_file.h"

// Sets up the process, runs one print job and returns its status; a HostError thrown inside the
// try goes to fatal with its text and error number.
int main(int argc, char** argv) {
  qorda::holdClosedStandardStreams();
  qorda::setProgramName("qorda");
  qorda::installInterruptHandlers();
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    qorda::Environment env = qorda::readEnvironment();
    const bool utf8 = qorda::terminalIsUtf8(env);
    qorda::StdioOutput console(1, utf8);
    qorda::StdioOutput errors(2, utf8);
    // A plot on standard input leaves the keys to the terminal.
    bool plotOnInput = false;
    // The plot may stand anywhere among the arguments, so one match is enough to set the flag and
    // later arguments cannot clear it.
    for (const std::string& arg : args)
      plotOnInput = plotOnInput || arg == "-" || arg == "/dev/stdin";
    qorda::TerminalKeys keys(plotOnInput ? qorda::KeysFrom::kTerminal
                                         : qorda::KeysFrom::kStandardInput);
    auto job = std::make_unique<qorda::PrintJob>(console, errors, keys, env);
    // The job needs the concrete StdioOutput here, as moveTo is not part of what `console`
    // overrides. The pointer stays good because `console` is declared before the job and so
    // outlives it.
    job->movableConsole = &console;
    job->programDir = qorda::programDir(env);
    int status = qorda::runPrintProgram(*job, args);
    qorda::restoreTerminal();
    return status;
  } catch (const qorda::HostError& e) {
    qorda::fatal(e.what(), e.error());
  }
}

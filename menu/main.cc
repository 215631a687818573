// qordam: the menu front end.  Keeps 21 numbered settings sets with titles,
// edits them on a form, and starts the print program with the chosen set
// and the plot files.
#include <optional>
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "common/host_error.h"
#include "common/program_help.h"
#include "common/text.h"
#include "menu/menu_screen.h"
#include "menu/set_files.h"
#include "menu/set_menu.h"
#include "menu/start_program.h"
#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/key_sequences.h"
#include "platform/keyboard.h"
#include "platform/menu_terminal.h"
#include "platform/terminal.h"

namespace {

int runQordam(int argc, char** argv) {
  using namespace qorda;
  const Environment env = readEnvironment();
  const bool utf8 = terminalIsUtf8(env);
  switch (helpRequest(std::vector<std::string>(argv + 1, argv + argc))) {
    case HelpRequest::kHelp: {
      StdioOutput console(1, utf8);
      console.write(
          "usage:\n"
          "  qordam [file ...]\n"
          "    the menu of the settings sets qorda.000 to qorda.020 in the program\n"
          "    directory; runs qorda with the chosen set and the files (asked for\n"
          "    when none are given)\n"
          "  qordam --help | -h | --version\n");
      return kExitOk;
    }
    case HelpRequest::kVersion:
      StdioOutput(1, utf8).write(versionText("qordam"));
      return kExitOk;
    case HelpRequest::kNone:
      break;
  }
  MenuTerminal screenOutput(utf8);
  TerminalByteSource terminal;
  MenuKeys keys(terminal, utf8);
  Keyboard keyboard(keys);
  MenuScreen screen(screenOutput, keyboard);
  screen.windowSize = [&screenOutput](int& columns, int& rows) {
    return screenOutput.windowSize(columns, rows);
  };
  screen.takeResize = &MenuTerminal::takeResize;
  SetFiles sets(programDir(env));
  MenuState state;

  state.plotFiles = plotFileList(argc, argv);
  // Typed file names are Shift-JIS inside the menu; the print program gets
  // them in the terminal's encoding, as names on the command line come.
  bool typed = state.plotFiles.empty();
  if (typed) state.plotFiles = askPlotFiles(screen);

  std::optional<int> set = runMenu(screen, sets, state);
  // The title file is written as the menu is left: a failure to save it
  // is the last line on the screen.
  if (!set) {
    restoreTerminal();
    if (sets.baseFileMissing) return kExitFailure;
    if (sets.saveFailure.empty()) return kExitOk;
    StdioOutput(1, utf8).write(sets.saveFailure + "\n" + programDirHint(sets.programDir) + "\n");
    return kExitFailure;
  }
  clearScreen(screen);
  if (!sets.saveFailure.empty()) writeText(screen, visibleText(sets.saveFailure) + "\r\n");
  std::string files = typed ? sjisToTerminal(state.plotFiles, utf8) : state.plotFiles;
  // The print program is the one beside the menu, wherever the sets live.
  // Comes back only when it was not found.
  return startPrintProgram(executableDir() + "qorda", "=qorda." + zeroPad(*set, 3) + files, env);
}

}  // namespace

int main(int argc, char** argv) {
  qorda::holdClosedStandardStreams();
  qorda::setProgramName("qordam");
  qorda::installInterruptHandlers();
  try {
    return runQordam(argc, argv);
  } catch (const qorda::HostError& e) {
    qorda::fatal(e.what(), e.error());
  }
}

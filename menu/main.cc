// qordam: the menu front end.  Keeps 21 numbered settings sets with titles,
// edits them on a form, and starts the print program with the chosen set
// and the plot files.
#include "common/text.h"
#include "menu/menu_screen.h"
#include "menu/set_files.h"
#include "menu/set_menu.h"
#include "menu/start_program.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/key_sequences.h"
#include "platform/keyboard.h"
#include "platform/menu_terminal.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace qorda;
  setProgramName("qordam");
  installInterruptHandlers();
  MenuTerminal screenOutput;
  TerminalByteSource terminal;
  MenuKeys keys(terminal, terminalIsUtf8());
  Keyboard keyboard(keys);
  MenuScreen screen(screenOutput, keyboard);
  SetFiles sets(programDir());
  MenuState state;

  state.plotFiles = plotFileList(argc, argv);
  // Typed file names are Shift-JIS inside the menu; the print program gets
  // them in the terminal's encoding, as names on the command line come.
  bool typed = state.plotFiles.empty();
  if (typed) state.plotFiles = askPlotFiles(screen);

  int set = runMenu(screen, sets, state);
  clearScreen(screen);
  std::string files = typed ? sjisToTerminal(state.plotFiles) : state.plotFiles;
  startPrintProgram(sets.programDir + "qorda", "=qorda." + zeroPad(set, 3) + files);
}

// The set menu: the 21 settings sets with their titles, the choice of a
// set, title editing, and moving and copying sets.  The titles live in the
// title file "qordam.cfg" beside the sets, one line per set.
#ifndef QORDA_MENU_SET_MENU_H_
#define QORDA_MENU_SET_MENU_H_

#include <optional>
#include <string>

#include "menu/menu_screen.h"
#include "menu/set_files.h"

namespace qorda {

constexpr const char kCommandPrompt[] = "Run, Edit, Move, Copy, Quit ";

// What the menu carries from one showing to the next.
struct MenuState {
  int currentSet = 0;
  std::string chosenTitle;  // the title of currentSet when the menu was left
  std::string plotFiles;    // " " and each plot file, for the print program
  bool titlesChanged = false;
};

std::string titleFileName(const std::string& programDir);

// " " and each argument, cut at 255 bytes.
std::string plotFileList(int argc, char** argv);

// The "File : " prompt on a fresh screen: " " and the answer, as typed
// (Shift-JIS); an empty answer, or ESC, gives " ".
std::string askPlotFiles(MenuScreen& screen);

// Shows the sets with `start` chosen and runs the menu until Run, Edit or
// Quit (Enter, ESC, blank, "E", "Q" or "R"); leaves currentSet, chosenTitle
// and the key, upper-cased, in screen.key.  Writes the title file when a
// title changed.  False when a Move or Copy found neither its set nor the
// base file: the menu ends there, as it stands.
bool showSetMenu(MenuScreen& screen, SetFiles& sets, MenuState& state, int start);

// The program's main loop after the plot files are known: the menu, the
// form for Edit (and for Run on a set without a file), and Quit.  Returns
// the set to run, or nothing when the program ends instead (Quit, after
// clearing the screen, or a set that cannot be loaded, after its message);
// the program then exits with status 0.
std::optional<int> runMenu(MenuScreen& screen, SetFiles& sets, MenuState& state);

}  // namespace qorda

#endif  // QORDA_MENU_SET_MENU_H_

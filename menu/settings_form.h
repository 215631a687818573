// The settings form: the values of one set that the user may change, as 24
// fields in three columns of eight, written back into the set when the
// form is left.
#ifndef QORDA_MENU_SETTINGS_FORM_H_
#define QORDA_MENU_SETTINGS_FORM_H_

#include <string>

#include "menu/menu_screen.h"
#include "menu/set_files.h"

namespace qorda {

constexpr int kFormFields = 24;

// loadSet; false, after noBaseFileMessage, when neither the set
// nor the base file exists: the menu then ends (exit status 0).
bool loadSetOrReport(MenuScreen& screen, SetFiles& sets, int n);

// Shows the loaded set on the form and runs it until ESC; with setChanged
// set, the values go back into sets.settings (without range tests) and the
// set is saved as set n.  A save that fails keeps the form open with the
// values typed and says why below the fields; ESC then saves again, and Q
// leaves without saving.  `chosenTitle` is the set's title as the set menu
// showed it.
void settingsForm(MenuScreen& screen, SetFiles& sets, int n, const std::string& chosenTitle);

// Loads set n, runs the form, and saves the set if anything changed or it
// came from the base file.  False when the set could not be loaded (see
// loadSetOrReport).
bool editSet(MenuScreen& screen, SetFiles& sets, int n, const std::string& chosenTitle);

}  // namespace qorda

#endif  // QORDA_MENU_SETTINGS_FORM_H_

// The command line and settings file of the print program: one keyword
// language ("KEYWORD=value") for both, the usage text, and the derived
// values that depend on the selected printer.
#ifndef QORDA_PRINT_DRIVER_SETTINGS_H_
#define QORDA_PRINT_DRIVER_SETTINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/text_output.h"
#include "print/run/run_settings.h"

namespace qorda {

// Applies one keyword line to the settings.  Keywords are matched on an
// upper-cased copy; the value is everything after the first "=" (the whole
// line when there is none).  Unknown keywords and bad values are never
// reported: numeric keywords take their fallback.
void applyKeywordLine(RunSettings& settings, std::string_view line);

// Reads the settings in their order: built-in defaults (already in
// `settings`), the settings file in `programDir` ("qorda.cfg" or the name
// of the last "=name" argument), the "-" options in order, then the
// printer's values and the derived scale factors.  Plain arguments, and
// "-" alone (standard input), become the file specifications.  Writes "<path> not found." when
// there is no settings file.
void readSettings(RunSettings& settings, const std::vector<std::string>& args,
                  const std::string& programDir, TextOutput& console);

// The settings file and the options alone, nothing derived: what
// readSettings does before completeSettings.
void gatherSettings(RunSettings& settings, const std::vector<std::string>& args,
                    const std::string& programDir, TextOutput& console);

// The printer-dependent and derived values (after file and options).
void completeSettings(RunSettings& settings);

// The usage text, line by line, with the names of the four printers as the
// printer table holds them.  The wave dashes are Shift-JIS (81h 60h).
std::vector<std::string> usageLines();

// The text of --help: the usage text, then a line for every keyword it
// does not list (with its range, or "file" for a name) and the program's
// own arguments.
std::vector<std::string> helpLines();

// Some keyword of the settings applies to the line (PEN9=1 is none).
bool isKeywordLine(std::string_view line);

// "qorda: -MGA=50: no such keyword, ignored" for the option as typed.
std::string unknownKeywordLine(std::string_view option);

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_SETTINGS_H_

// The environment values the programs use.  Each program's main reads them
// once at start-up and hands the record down; tests build their own.  An
// unset variable and an empty one mean the same everywhere: nothing given.
#ifndef QORDA_PLATFORM_ENVIRONMENT_H_
#define QORDA_PLATFORM_ENVIRONMENT_H_

#include <string>

namespace qorda {

struct Environment {
  std::string qordaDir;          // QORDA_DIR: the program directory, in place of the executable's
  std::string qordaPrinter;      // QORDA_PRINTER: the printer device, or "|" and a command
  bool qordaPrinterSet = false;  // QORDA_PRINTER is there, even if empty (an error then)
  std::string xdgConfigHome;     // XDG_CONFIG_HOME: the user's settings folders
  std::string home;              // HOME: ~/.config when XDG_CONFIG_HOME is not set
  std::string tmpDir;            // TMPDIR: where standard input's copy goes (else /tmp)
  std::string emsPages;          // QORDA_EMS_PAGES: the expanded-memory pool in 16 KB pages
  std::string threads;           // QORDA_THREADS: the threads that draw bands
  std::string screenshot;        // QORDA_SCREENSHOT: where the preview leaves its last screen
  std::string display;           // DISPLAY: the X display of the preview's window
  std::string path;              // PATH: where the menu looks for the print program
  std::string comspec;           // COMSPEC: the interpreter of a batch file
  // LC_ALL, LC_CTYPE, LANG: the first one set names the locale.
  std::string lcAll, lcCtype, lang;
};

// The values of the running process.
Environment readEnvironment();

// The locale's codeset is UTF-8.
bool terminalIsUtf8(const Environment& env);

}  // namespace qorda

#endif  // QORDA_PLATFORM_ENVIRONMENT_H_

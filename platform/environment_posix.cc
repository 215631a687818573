/*
 * Copies the process environment into a record and tells from its locale values whether the
 * terminal uses UTF-8. Later changes to the environment do not reach the record.
 */
#include <cctype>
#include <cstdlib>

#include "platform/environment.h"

namespace qorda {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

Environment readEnvironment() {
  Environment env;
  env.qordaDir = variable("QORDA_DIR");
  env.qordaPrinter = variable("QORDA_PRINTER");
  // variable() turns unset into empty, so the difference is taken from getenv itself.
  env.qordaPrinterSet = std::getenv("QORDA_PRINTER") != nullptr;
  env.xdgConfigHome = variable("XDG_CONFIG_HOME");
  env.home = variable("HOME");
  env.tmpDir = variable("TMPDIR");
  env.emsPages = variable("QORDA_EMS_PAGES");
  env.threads = variable("QORDA_THREADS");
  env.screenshot = variable("QORDA_SCREENSHOT");
  env.display = variable("DISPLAY");
  env.path = variable("PATH");
  env.comspec = variable("COMSPEC");
  env.lcAll = variable("LC_ALL");
  env.lcCtype = variable("LC_CTYPE");
  env.lang = variable("LANG");
  return env;
}

bool terminalIsUtf8(const Environment& env) {
  for (const std::string* value : {&env.lcAll, &env.lcCtype, &env.lang}) {
    if (value->empty()) continue;
    std::string v = *value;
    // The cast matters: tolower is undefined for negative char values other than EOF.
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first value that is not empty decides, even against UTF-8: "C" in lcAll gives false
    // whatever lang says.
    return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace qorda

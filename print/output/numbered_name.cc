#include "print/output/numbered_name.h"

#include <cerrno>

#include "common/host_error.h"
#include "common/text.h"
#include "platform/files.h"

namespace qorda {

std::string numberedName(const std::string& base, int32_t counter) {
  size_t slash = base.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // The counter goes before the extension, the last dot of the file name;
  // a leading dot begins a name, not an extension.
  size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = base.size();
  return base.substr(0, dot) + zeroPad(counter, 3) + base.substr(dot);
}

bool claimFreeNumberedName(const std::string& base, int16_t& counter, std::string& name) {
  for (;;) {
    name = numberedName(base, counter);
    int error = createNewFile(name);
    if (error == 0) return true;
    if (error != EEXIST) throw HostError("create " + name, error);
    if (counter >= kMaxCounter) return false;
    ++counter;
  }
}

std::string noFreeNameLine(const std::string& base, const std::string& what) {
  return "\r" + base + ": no free " + what + " name up to " + numberedName(base, kMaxCounter) +
         ".\n";
}

}  // namespace qorda

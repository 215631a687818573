// The project's one exception type: an operation of the host (a file, the
// console, the printer, a program to start) that failed, with its error
// number.  Library code throws it; the programs' main turns it into the
// one-line report and the exit status (platform/fatal.h).
#ifndef QORDA_COMMON_HOST_ERROR_H_
#define QORDA_COMMON_HOST_ERROR_H_

#include <stdexcept>
#include <string>

namespace qorda {

class HostError : public std::runtime_error {
 public:
  // `operation` names what failed and on what: "write OUT000.PRN".
  HostError(const std::string& operation, int error)
      : std::runtime_error(operation), error_(error) {}

  // The errno of the failure.
  int error() const { return error_; }

 private:
  int error_;
};

}  // namespace qorda

#endif  // QORDA_COMMON_HOST_ERROR_H_

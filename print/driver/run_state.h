// What the driver keeps from one input file to the next: the numbers of the
// output files and page images, the file being run and where it lies, and
// when its run began.
#ifndef QORDA_PRINT_DRIVER_RUN_STATE_H_
#define QORDA_PRINT_DRIVER_RUN_STATE_H_

#include <cstdint>
#include <string>

namespace qorda {

struct RunState {
  int16_t outputCounter = 0;   // number in output file names; never reset
  std::string fileName;        // input file being run, as the list gives it
  std::string pathPrefix;      // directory of the file specification
  std::string inputPath;       // opens the file when that is not pathPrefix + fileName
  int32_t startSeconds = 0;    // time of day when the file's run began
  int64_t startMonotonic = 0;  // the same on the clock that never goes back
};

// The path that opens the file being run.
inline std::string inputPath(const RunState& run) {
  return run.inputPath.empty() ? run.pathPrefix + run.fileName : run.inputPath;
}

}  // namespace qorda

#endif  // QORDA_PRINT_DRIVER_RUN_STATE_H_

// Runs a built program for an end-to-end test to its end: arguments,
// working directory, extra environment and standard input given; standard
// output, standard error and the exit status returned.
#ifndef QORDA_TESTING_RUN_PROGRAM_H_
#define QORDA_TESTING_RUN_PROGRAM_H_

#include <string>
#include <vector>

#include "testing/child_process.h"

namespace qorda::testing {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Standard input (ChildOptions::input) is closed after it.
struct RunOptions : ChildOptions {};

// Options that keep a run of qorda inside the directory `dir`: it works
// there, finds its settings there, and its printer is a file there, so no
// test ever reaches a real printer.
inline RunOptions qordaInDirectory(const std::string& dir) {
  RunOptions options;
  options.cwd = dir;
  options.env = {{"QORDA_DIR", dir}, {"QORDA_PRINTER", dir + "/printer"}};
  return options;
}

inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                            const RunOptions& options = {}) {
  ChildProcess child(program, args, options);
  if (!child.started()) return {};
  child.closeInput();
  RunResult result;
  result.status = child.finish();
  result.out = std::move(child.out);
  result.err = std::move(child.err);
  return result;
}

// A command line of the shell, run in `dir` with standard error into the
// output and no input.
inline RunResult runShell(const std::string& dir, const std::string& command) {
  RunOptions options;
  options.cwd = dir;
  options.errors = ChildErrors::kToOutput;
  return runProgram("/bin/sh", {"-c", command}, options);
}

}  // namespace qorda::testing

#endif  // QORDA_TESTING_RUN_PROGRAM_H_

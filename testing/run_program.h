// Runs a built program for an end-to-end test: arguments, working
// directory, extra environment and standard input given; standard output,
// standard error and the exit status returned.
#ifndef QORDA_TESTING_RUN_PROGRAM_H_
#define QORDA_TESTING_RUN_PROGRAM_H_

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace qorda::testing {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string cwd;
  std::vector<std::pair<std::string, std::string>> env;  // set (empty value: unset)
  std::string input;                                     // standard input; closed after it
};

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
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    setenv("LC_ALL", "C", 1);
    for (const auto& [name, value] : options.env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  RunResult result;
  size_t written = 0;
  if (options.input.empty()) {
    close(in[1]);
    in[1] = -1;
  } else {
    fcntl(in[1], F_SETFL, O_NONBLOCK);
  }
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int n = in[1] >= 0 ? 3 : 2;
    if (poll(fds, static_cast<nfds_t>(n), 10000) <= 0) break;
    char buffer[65536];
    if (outOpen && (fds[0].revents & (POLLIN | POLLHUP))) {
      ssize_t r = read(out[0], buffer, sizeof buffer);
      if (r <= 0)
        outOpen = false;
      else
        result.out.append(buffer, static_cast<size_t>(r));
    }
    if (errOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
      ssize_t r = read(err[0], buffer, sizeof buffer);
      if (r <= 0)
        errOpen = false;
      else
        result.err.append(buffer, static_cast<size_t>(r));
    }
    if (n == 3 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(in[1], options.input.data() + written, options.input.size() - written);
      if (w > 0) written += static_cast<size_t>(w);
      if (w < 0 || written == options.input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace qorda::testing

#endif  // QORDA_TESTING_RUN_PROGRAM_H_

// A program started by an end-to-end test: its standard input on a pipe
// or on a pseudo-terminal, its output collected as it comes, its end
// awaited with a time limit.  The one place the tests fork and exec.
#ifndef QORDA_TESTING_CHILD_PROCESS_H_
#define QORDA_TESTING_CHILD_PROCESS_H_

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace qorda::testing {

enum class ChildTerminal {
  kNone,    // standard input on a pipe
  kInput,   // standard input on a pseudo-terminal, the output on pipes
  kScreen,  // all three on the pseudo-terminal, as a user runs the program
  // Standard input and output on pipes; the pseudo-terminal is only the
  // controlling terminal (/dev/tty), typed on with type().
  kControlling,
};

enum class ChildErrors {
  kPipe,      // standard error collected apart, in `err`
  kToOutput,  // standard error into `out`
  kDiscard,   // /dev/null
};

struct ChildOptions {
  std::string cwd;
  // Set in the child after LC_ALL=C (an empty value unsets).
  std::vector<std::pair<std::string, std::string>> env;
  bool clearEnvironment = false;  // start from an empty environment
  bool searchPath = false;        // find the program along PATH
  ChildTerminal terminal = ChildTerminal::kNone;
  ChildErrors errors = ChildErrors::kPipe;
  // The pseudo-terminal's size in cells; 0 leaves it unknown (0 x 0).
  int columns = 0;
  int rows = 0;
  // Standard input.  On a pipe, what the pipe holds is in it before the
  // program starts, so a program that reads it at once never races the
  // test's writing; the rest follows as the program takes it.
  std::string input;
};

// Every child runs in a session of its own, so no test reaches the
// terminal the tests were started from; with a pseudo-terminal, that
// terminal is the child's controlling terminal.  A child still running
// when the object goes is killed.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const ChildOptions& options = {}) {
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    std::string slaveName;
    const bool inputOnPipe =
        options.terminal == ChildTerminal::kNone || options.terminal == ChildTerminal::kControlling;
    if (inputOnPipe && pipe(inPipe) != 0) return;
    if (options.terminal != ChildTerminal::kNone) {
      master_ = posix_openpt(O_RDWR | O_NOCTTY);
      if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
      slaveName = ptsname(master_);
      // Kept open here so the terminal's mode can be read after the end.
      slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
      tcgetattr(slave_, &modeAtStart_);
      if (options.columns > 0 && options.rows > 0) resize(options.columns, options.rows);
    }
    if (options.terminal != ChildTerminal::kScreen && pipe(outPipe) != 0) return;
    if (options.errors == ChildErrors::kPipe && options.terminal != ChildTerminal::kScreen &&
        pipe(errPipe) != 0) {
      return;
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    pending_ = options.input;
    if (inputOnPipe) {
      fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
      input_ = inPipe[1];
      writePending();
    }
    pid_ = fork();
    if (pid_ == 0) startChild(options, slaveName, inPipe, outPipe, errPipe, argv);
    for (int fd : {inPipe[0], outPipe[1], errPipe[1]}) {
      if (fd >= 0) close(fd);
    }
    input_ = inputOnPipe ? inPipe[1] : master_;
    if (inPipe[1] >= 0) fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    out_ = options.terminal == ChildTerminal::kScreen ? master_ : outPipe[0];
    err_ = errPipe[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd :
         {out_ == master_ ? -1 : out_, err_, input_ == master_ ? -1 : input_, slave_, master_}) {
      if (fd >= 0) close(fd);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Bytes for standard input (or typed on the terminal), written as the
  // child takes them while output is collected.
  void send(std::string_view bytes) {
    pending_.append(bytes);
    writePending();
  }
  // Keys typed on the controlling terminal (ChildTerminal::kControlling).
  void type(std::string_view keys) {
    if (master_ >= 0 && ::write(master_, keys.data(), keys.size()) < 0) return;
  }
  // Ends standard input once what was sent has gone (pipes only).
  void closeInput() {
    closeInputWhenSent_ = true;
    writePending();
  }

  // Waits up to `millis` for output and collects it; false once every
  // output has ended, or when nothing came.
  bool pump(int millis) {
    writePending();
    pollfd fds[3];
    int n = 0;
    for (int fd : {out_, err_}) {
      if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
    }
    bool writing = !pending_.empty() && input_ >= 0;
    int writeEntry = writing ? n : -1;
    if (writing) fds[n++] = {input_, POLLOUT, 0};
    if (n == 0) return false;
    if (poll(fds, static_cast<nfds_t>(n), millis) <= 0) return false;
    bool got = false;
    for (int i = 0; i < n; ++i) {
      if (i == writeEntry) continue;
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      int& fd = fds[i].fd == out_ ? out_ : err_;
      std::string& text = fds[i].fd == out_ ? out : err;
      char buffer[65536];
      ssize_t r = read(fd, buffer, sizeof buffer);
      if (r > 0) {
        text.append(buffer, static_cast<size_t>(r));
        got = true;
      } else if (fd != master_) {
        close(fd);
        fd = -1;
      } else {
        out_ = -1;  // the terminal: no one holds it any more
      }
    }
    writePending();
    return got || writing;
  }

  // Collects output until `done` holds (true) or `millis` pass (false).
  bool waitUntil(const std::function<bool()>& done, int millis = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (!pump(20) && out_ < 0 && err_ < 0) return done();
    }
    return true;
  }
  // Collects output until `text` appears in `out` at or after `from`.
  bool waitForOutput(const std::string& text, int millis = 20000, size_t from = 0) {
    return waitUntil([&] { return out.find(text, from) != std::string::npos; }, millis);
  }

  // Collects output until the child ends: its exit status (128 + the
  // signal that ended it), or -1 while it still runs after `millis`.
  int waitExit(int millis) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    for (;;) {
      if (reap(WNOHANG)) break;
      if (std::chrono::steady_clock::now() > end) return -1;
      if (!pump(20) && out_ < 0 && err_ < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // What it wrote before it ended is all in the pipes by now.
    while (pump(0)) {
    }
    return status_;
  }
  // Everything up to the end of the program: its status.
  int finish() {
    while (!reap(WNOHANG)) {
      if (!pump(100) && out_ < 0 && err_ < 0) reap(0);
    }
    while (pump(0)) {
    }
    return status_;
  }

  // Gives the pseudo-terminal a new size; the program on it gets SIGWINCH.
  bool resize(int columns, int rows) {
    if (master_ < 0) return false;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    return ioctl(master_, TIOCSWINSZ, &size) == 0;
  }

  void signal(int sig) {
    if (pid_ > 0 && !exited_) kill(pid_, sig);
  }
  // SIGTERM, and SIGKILL when it is still there after three seconds.
  void stop() {
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGTERM);
    if (waitExit(3000) == -1) {
      kill(pid_, SIGKILL);
      reap(0);
    }
  }

  // The pseudo-terminal's mode now, and as it was before the child began.
  bool terminalMode(termios& mode) const { return slave_ >= 0 && tcgetattr(slave_, &mode) == 0; }
  const termios& terminalModeAtStart() const { return modeAtStart_; }

  std::string out;  // standard output (and whatever reached the terminal)
  std::string err;

 private:
  [[noreturn]] static void startChild(const ChildOptions& options, const std::string& slaveName,
                                      const int inPipe[2], const int outPipe[2],
                                      const int errPipe[2], std::vector<std::string>& argv) {
    setsid();
    int keys = inPipe[0];
    if (options.terminal != ChildTerminal::kNone) {
      int terminal = open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
      if (options.terminal != ChildTerminal::kControlling) keys = terminal;
    }
    int devNull = open("/dev/null", O_WRONLY);
    int output = options.terminal == ChildTerminal::kScreen ? keys : outPipe[1];
    int errors = options.errors == ChildErrors::kDiscard      ? devNull
                 : options.terminal == ChildTerminal::kScreen ? keys
                 : options.errors == ChildErrors::kToOutput   ? output
                                                              : errPipe[1];
    dup2(keys, 0);
    dup2(output, 1);
    dup2(errors, 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if (options.clearEnvironment) clearenv();
    setenv("LC_ALL", "C", 1);
    for (const auto& [name, value] : options.env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // Only the three standard streams go on into the program.
    closefrom(3);
    if (options.searchPath)
      execvp(args[0], args.data());
    else
      execv(args[0], args.data());
    _exit(127);
  }

  void writePending() {
    if (input_ < 0) return;
    while (!pending_.empty()) {
      ssize_t w = write(input_, pending_.data(), pending_.size());
      if (w <= 0) {
        if (w < 0 && errno != EAGAIN && errno != EINTR) pending_.clear();
        break;
      }
      pending_.erase(0, static_cast<size_t>(w));
    }
    if (pending_.empty() && closeInputWhenSent_ && input_ != master_) {
      close(input_);
      input_ = -1;
    }
  }

  bool reap(int flags) {
    if (exited_) return true;
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, flags) != pid_) return false;
    exited_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }

  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  int input_ = -1, out_ = -1, err_ = -1, master_ = -1, slave_ = -1;
  std::string pending_;
  bool closeInputWhenSent_ = false;
  termios modeAtStart_{};
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_CHILD_PROCESS_H_

// Runs a piece of a test as an unprivileged user, so that permissions and
// ownership bind even when the tests run as root (as they do in CI).
#ifndef QORDA_TESTING_OTHER_USER_H_
#define QORDA_TESTING_OTHER_USER_H_

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace qorda::testing {

// The user and group "nobody" of Debian.
constexpr uid_t kNobodyUser = 65534;
constexpr gid_t kNobodyGroup = 65534;

// Runs `work` in a child process that has given up root for kNobodyUser
// and returns the text it returned.  Nothing when this process is not
// root or the child could not become that user; gtest's checks must stay
// in the caller, on the returned text.
inline std::optional<std::string> runAsNobody(const std::function<std::string()>& work) {
  if (::geteuid() != 0) return std::nullopt;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::nullopt;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGroup) != 0 || ::setuid(kNobodyUser) != 0) {
      ::_exit(2);
    }
    std::string text = work();
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(pipeEnds[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return text;
}

}  // namespace qorda::testing

#endif  // QORDA_TESTING_OTHER_USER_H_

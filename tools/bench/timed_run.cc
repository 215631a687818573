// Runs one command with no input and its output thrown away, and prints
// its wall time in seconds (to the microsecond) and its peak resident
// memory in kilobytes: "0.012345 4096".  The benchmark's timer: the clock
// is read around the child alone, so the time a shell takes to start the
// timer (a `date` process before and after each run) is not counted
// against the short runs of either program.
//   timed_run command [argument ...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: timed_run command [argument ...]\n");
    return 2;
  }
  const double start = now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("timed_run: fork");
    return 1;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("timed_run: wait");
    return 1;
  }
  const double seconds = now() - start;
  std::printf("%.6f %ld\n", seconds, usage.ru_maxrss);
  return 0;
}

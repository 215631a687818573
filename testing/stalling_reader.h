// A slow printer for the end-to-end tests: reads a FIFO while the program
// runs, `stallAfter` bytes first, then nothing for `stall`, then the rest.
// With `openLate` the FIFO has no reader at all for that time, so the
// printer cannot even be opened.
#ifndef QORDA_TESTING_STALLING_READER_H_
#define QORDA_TESTING_STALLING_READER_H_

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace qorda::testing {

struct StallingReader {
  std::string fifo;
  size_t stallAfter = 0;
  std::chrono::milliseconds stall{0};
  bool openLate = false;
  size_t chunk = 100;                    // bytes asked of one read
  std::chrono::microseconds idle{1000};  // the wait when nothing is there

  // Reads until the FIFO is empty and closed after `finished` is set.
  std::string run(std::atomic<bool>& finished) const {
    if (openLate) std::this_thread::sleep_for(stall);
    int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return "open failed";
    // A one-page pipe is writable only when empty: the printer is off line
    // as soon as the reader lags.
    ::fcntl(fd, F_SETPIPE_SZ, 4096);
    std::string got;
    bool stalled = openLate;
    std::string buffer(chunk, '\0');
    for (;;) {
      bool done = finished.load();
      ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n > 0) {
        got.append(buffer.data(), static_cast<size_t>(n));
        if (!stalled && got.size() >= stallAfter) {
          std::this_thread::sleep_for(stall);
          stalled = true;
        }
        continue;
      }
      if (n == 0 && done) break;
      std::this_thread::sleep_for(idle);
    }
    ::close(fd);
    return got;
  }
};

}  // namespace qorda::testing

#endif  // QORDA_TESTING_STALLING_READER_H_

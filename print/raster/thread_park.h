// Threads that outlive their work.  A thread started for a task waits,
// parked, for the next one when it is done, and is never ended: the
// process's exit ends it.  Ending a thread costs more than the bands of a
// small page take to draw (each frees its stack, which stops every other
// thread of the process a moment; fourteen of them took some 2.5 ms), and
// the next page or file finds its threads started.
#ifndef QORDA_PRINT_RASTER_THREAD_PARK_H_
#define QORDA_PRINT_RASTER_THREAD_PARK_H_

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qorda {

class ThreadPark {
 public:
  // The process's park, made on first use and never destroyed (its
  // threads would still be parked in it at the exit).
  static ThreadPark& shared();

  ThreadPark(const ThreadPark&) = delete;
  ThreadPark& operator=(const ThreadPark&) = delete;

  // Runs `task` on a parked thread, or on a thread started for it when
  // none is parked.  From any thread, tasks included.
  void run(std::function<void()> task);

  // The threads started so far, and those of them parked.
  size_t threadsStarted() const;
  size_t threadsParked() const;

 private:
  ThreadPark() = default;
  ~ThreadPark() = default;

  struct Parked {
    std::condition_variable wake;
    std::function<void()> task;  // set by run, taken by the thread
  };
  void park(Parked& self);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Parked>> threads_;  // one for each started
  std::vector<Parked*> parked_;                   // those waiting for a task
};

}  // namespace qorda

#endif  // QORDA_PRINT_RASTER_THREAD_PARK_H_

#include "print/raster/thread_park.h"

#include <thread>
#include <utility>

namespace qorda {

ThreadPark& ThreadPark::shared() {
  // Never destroyed: its threads wait in it until the process ends.
  static ThreadPark* const park = new ThreadPark;
  return *park;
}

void ThreadPark::run(std::function<void()> task) {
  Parked* self = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!parked_.empty()) {
      Parked* waiting = parked_.back();
      parked_.pop_back();
      waiting->task = std::move(task);
      // Under the lock: the thread may not yet wait, and checks its task
      // before it does.
      waiting->wake.notify_one();
      return;
    }
    threads_.push_back(std::make_unique<Parked>());
    self = threads_.back().get();
    self->task = std::move(task);
  }
  try {
    std::thread([this, self] { park(*self); }).detach();
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = threads_.begin(); it != threads_.end(); ++it) {
      if (it->get() == self) {
        threads_.erase(it);
        break;
      }
    }
    throw;
  }
}

void ThreadPark::park(Parked& self) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::function<void()> task = std::move(self.task);
    self.task = nullptr;
    lock.unlock();
    task();
    // What the task held goes before the thread parks: the task's owner
    // may wait for its end, not for this.
    task = nullptr;
    lock.lock();
    parked_.push_back(&self);
    self.wake.wait(lock, [&] { return self.task != nullptr; });
  }
}

size_t ThreadPark::threadsStarted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_.size();
}

size_t ThreadPark::threadsParked() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return parked_.size();
}

}  // namespace qorda

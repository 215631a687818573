#include "print/raster/thread_park.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace qorda {
namespace {

// Waits until every thread the park started is parked again (a thread
// parks just after its task's end is seen).
void waitAllParked(ThreadPark& park) {
  for (int i = 0; i < 10000 && park.threadsParked() != park.threadsStarted(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(park.threadsParked(), park.threadsStarted());
}

TEST(ThreadPark, TasksOneAfterAnotherReuseOneThread) {
  ThreadPark& park = ThreadPark::shared();
  waitAllParked(park);
  const size_t before = park.threadsStarted();
  std::mutex m;
  std::condition_variable cv;
  int done = 0;
  std::set<std::thread::id> ran;
  for (int i = 0; i < 20; ++i) {
    waitAllParked(park);
    park.run([&] {
      std::lock_guard<std::mutex> lock(m);
      ran.insert(std::this_thread::get_id());
      ++done;
      cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done == i + 1; });
  }
  waitAllParked(park);
  EXPECT_EQ(park.threadsStarted(), std::max<size_t>(before, 1));
  // The thread parked last takes the next task.
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran.count(std::this_thread::get_id()), 0u);
}

TEST(ThreadPark, TasksAtOnceEachGetAThreadAndMayStartMore) {
  ThreadPark& park = ThreadPark::shared();
  waitAllParked(park);
  // Six tasks that each wait for all the others: they only end if each
  // runs on a thread of its own.  Three of them start another task each.
  std::mutex m;
  std::condition_variable cv;
  int running = 0;
  std::atomic<int> ended{0};
  auto task = [&] {
    std::unique_lock<std::mutex> lock(m);
    ++running;
    cv.notify_all();
    cv.wait(lock, [&] { return running == 6; });
    ++ended;
  };
  for (int i = 0; i < 3; ++i) {
    park.run([&] {
      park.run(task);
      task();
    });
  }
  waitAllParked(park);
  EXPECT_EQ(ended.load(), 6);
  EXPECT_GE(park.threadsStarted(), 6u);
}

}  // namespace
}  // namespace qorda

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/runtime/MainThread.h"
#include "support/Watchdog.h"

namespace vx::runtime {
namespace {

// Workers queue numbered calls while the user-interface thread drains the
// queue and makes calls of its own, and another thread keeps asking whether it
// is the user-interface thread. Every queued call runs once, in each worker's
// order, on the user-interface thread; that thread's own calls run at once.
TEST(MainThreadThreads, QueuedCallsRunInOrderWhileTheMainThreadCallsAtOnce) {
  const testing_support::Watchdog watchdog("the queued calls", std::chrono::seconds(120));
  ManualMainThreadExecutor executor;
  const std::thread::id mainThread = std::this_thread::get_id();
  constexpr int kWorkers = 3;
  constexpr int kCalls = 2000;
  const int owner = 0;
  std::vector<int> next(kWorkers, 0);  // touched on the user-interface thread only
  int outOfOrder = 0;
  int offTheMainThread = 0;
  std::atomic<int> workersDone{0};
  std::atomic<bool> asking{true};
  std::atomic<int> otherIsMain{0};

  std::thread asker([&] {
    while (asking) {
      if (IsMainThread()) ++otherIsMain;
    }
  });
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kCalls; ++i) {
        ExecuteOnMainThread(&owner, false, [&, w, i] {
          if (std::this_thread::get_id() != mainThread) ++offTheMainThread;
          if (next[static_cast<std::size_t>(w)] != i) ++outOfOrder;
          next[static_cast<std::size_t>(w)] = i + 1;
        });
      }
      ++workersDone;
    });
  }
  int atOnce = 0;
  while (workersDone < kWorkers) {
    bool ran = false;
    ExecuteOnMainThread(&owner, false, [&] { ran = true; });
    if (ran) ++atOnce;
    executor.Drain();
    std::this_thread::yield();
  }
  for (std::thread& worker : workers) worker.join();
  while (executor.Drain()) {
  }
  asking = false;
  asker.join();

  for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(next[static_cast<std::size_t>(w)], kCalls);
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(offTheMainThread, 0);
  EXPECT_GT(atOnce, 0);
  EXPECT_EQ(otherIsMain.load(), 0);
}

// A shutdown while workers queue: from then on nothing runs, neither their
// calls nor the former user-interface thread's own.
TEST(MainThreadThreads, NothingRunsAfterAShutdownThatRacesTheWorkers) {
  const testing_support::Watchdog watchdog("the shutdown", std::chrono::seconds(120));
  std::atomic<int> ranAfterShutdown{0};
  std::atomic<bool> shutDown{false};
  {
    ManualMainThreadExecutor executor;
    const int owner = 0;
    std::atomic<bool> running{true};
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
      workers.emplace_back([&] {
        for (int i = 0; i < 3000 && running; ++i) {
          ExecuteOnMainThread(&owner, false, [&] {
            if (shutDown) ++ranAfterShutdown;
          });
        }
      });
    }
    for (int i = 0; i < 5; ++i) executor.Drain();
    ShutdownMainThreadExecutor();
    shutDown = true;
    EXPECT_FALSE(IsMainThread());
    bool ranHere = false;
    ExecuteOnMainThread(&owner, false, [&] { ranHere = true; });
    EXPECT_FALSE(ranHere);
    RunMainThreadQueue();
    running = false;
    for (std::thread& worker : workers) worker.join();
    RunMainThreadQueue();
  }
  EXPECT_EQ(ranAfterShutdown.load(), 0);
}

}  // namespace
}  // namespace vx::runtime

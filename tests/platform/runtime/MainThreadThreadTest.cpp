// The queue with a wake-up on its way, with real threads: the woken thread
// runs the queue while the poster is still inside its post, and a shutdown
// waits for that post to end before it returns.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/MainThread.h"
#include "support/Watchdog.h"

namespace vx::runtime {
namespace {

using testing_support::Watchdog;

// An executor whose post stays in progress until the test lets it end.
class HeldExecutor final : public IMainThreadExecutor {
 public:
  HeldExecutor() { InstallMainThreadExecutor(*this); }
  ~HeldExecutor() override { ShutdownMainThreadExecutor(); }

  void PostWakeUp() override {
    entered_.set_value();
    release_.get_future().wait();
    ended_ = true;
  }
  void ReportFailure(std::exception_ptr, const void*) override {}  // its entries do not fail
  void WaitUntilPosting() { entered_.get_future().wait(); }
  void Release() { release_.set_value(); }
  bool Ended() const { return ended_; }

 private:
  std::promise<void> entered_;
  std::promise<void> release_;
  std::atomic<bool> ended_ = false;
};

TEST(MainThreadThreadTest, TheQueueRunsWhileAWakeUpIsStillBeingPosted) {
  const Watchdog watchdog("running the queue during a post", std::chrono::seconds(60));
  HeldExecutor executor;
  std::string log;  // the user-interface thread only
  const int owner = 0;
  std::thread poster([&] { ExecuteOnMainThread(&owner, false, [&] { log += "ran"; }); });
  executor.WaitUntilPosting();
  RunMainThreadQueue();  // would wait for the poster if it held the queue's lock
  EXPECT_EQ(log, "ran");
  EXPECT_FALSE(executor.Ended());
  executor.Release();
  poster.join();
}

TEST(MainThreadThreadTest, AShutdownWaitsForAWakeUpOnItsWay) {
  const Watchdog watchdog("a shutdown during a post", std::chrono::seconds(60));
  HeldExecutor executor;
  const int owner = 0;
  std::thread poster([&] { ExecuteOnMainThread(&owner, false, [] {}); });
  executor.WaitUntilPosting();
  bool endedAtShutdown = false;
  std::thread stopper([&] {
    ShutdownMainThreadExecutor();
    endedAtShutdown = executor.Ended();
  });
  // Time for a shutdown that did not wait to return before the post ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  executor.Release();
  stopper.join();
  EXPECT_TRUE(endedAtShutdown);
  poster.join();
}

// Workers queue numbered calls while the user-interface thread drains the
// queue and makes calls of its own, and another thread keeps asking whether it
// is the user-interface thread. Every queued call runs once, in each worker's
// order, on the user-interface thread; that thread's own calls run at once.
TEST(MainThreadThreadTest, QueuedCallsRunInOrderWhileTheMainThreadCallsAtOnce) {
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
TEST(MainThreadThreadTest, NothingRunsAfterAShutdownThatRacesTheWorkers) {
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

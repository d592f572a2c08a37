// The queue with a wake-up on its way, with real threads: the woken thread
// runs the queue while the poster is still inside its post, and a shutdown
// waits for that post to end before it returns.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace vx::runtime

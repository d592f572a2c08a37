/*
 * Tests StartPeriodicTimer, whose callback runs again and again on a thread of its own rather than
 * the caller's. Resetting the handle blocks until any call in progress has returned, and no call
 * follows it. A paced callback returns how long to sleep, and Wake cuts that sleep short.
 * StartMillisecondTimer falls back to this timer once no ManualTimerSource exists. Events pass
 * control between the test and the timer thread, and kPatience bounds each wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/runtime/SyncObjects.h"
#include "platform/timer/ManualTimerSource.h"
#include "platform/timer/PeriodicTimer.h"

namespace vx::timer {
namespace {

// A timeout long enough that a wait reaching it means a call never came.
constexpr std::uint32_t kPatience = 5000;

TEST(PeriodicTimer, CallsAgainAndAgainOnAThreadOfItsOwn) {
  const std::thread::id starter = std::this_thread::get_id();
  std::atomic<int> calls{0};
  std::atomic<bool> onStarter{false};
  const IPtr<runtime::IEvent> fifthCall = runtime::CreateEvent();
  std::unique_ptr<IMillisecondTimer> timer = StartPeriodicTimer([&] {
    if (std::this_thread::get_id() == starter) onStarter = true;
    if (++calls == 5) fifthCall->Signal();
  });
  ASSERT_TRUE(fifthCall->WaitFor(kPatience));
  // The reset stops the timer, so onStarter is read only after the last call has ended.
  timer.reset();
  EXPECT_FALSE(onStarter);
}

TEST(PeriodicTimer, StoppingWaitsForTheCallInProgressAndNoCallFollows) {
  std::atomic<int> calls{0};
  std::atomic<bool> stopped{false};
  std::atomic<bool> calledAfterStop{false};
  const IPtr<runtime::IEvent> inCall = runtime::CreateEvent();
  const IPtr<runtime::IEvent> finishCall = runtime::CreateEvent();
  std::unique_ptr<IMillisecondTimer> timer = StartPeriodicTimer([&] {
    if (stopped) calledAfterStop = true;
    if (++calls == 3) {
      inCall->Signal();
      // The third call blocks here until the test signals, so the stop below begins while a call
      // is in progress.
      finishCall->WaitFor(kPatience);
    }
  });
  ASSERT_TRUE(inCall->WaitFor(kPatience));
  std::atomic<bool> stopReturned{false};
  // The reset runs on another thread because it is expected to block until the blocked call is
  // released.
  std::thread stopper([&] {
    timer.reset();
    stopReturned = true;
    stopped = true;
  });
  // 20 ms gives the reset time to reach its wait for the call in progress.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(stopReturned);  // still waiting for the blocked call
  finishCall->Signal();
  stopper.join();
  const int callsAtStop = calls;
  // 10 ms after the stop, the count must be unchanged.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(calls, callsAtStop);
  EXPECT_FALSE(calledAfterStop);
}

// A paced timer sleeps as long as its callback asks: no call per millisecond.
TEST(PeriodicTimer, SleepsUntilTheCallbackWantsItsNextCall) {
  std::atomic<int> calls{0};
  std::atomic<int> elapsedTotal{0};
  std::unique_ptr<IMillisecondTimer> timer = StartPeriodicTimer([&](int elapsed) {
    ++calls;
    elapsedTotal += elapsed;
    return 100;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  timer.reset();
  EXPECT_GE(calls, 1);
  EXPECT_LE(calls, 20);  // about 4; a timer waking every millisecond makes some 350
  // Each call after the first reports at least the 100 ms it asked to sleep, so n calls add up to
  // at least 100 × (n − 1).
  EXPECT_GE(elapsedTotal, 100 * (calls - 1));
}

TEST(PeriodicTimer, AWakeBringsTheNextCallForward) {
  std::atomic<int> calls{0};
  const IPtr<runtime::IEvent> called = runtime::CreateEvent();
  std::unique_ptr<IMillisecondTimer> timer = StartPeriodicTimer([&](int) {
    ++calls;
    called->Signal();
    return 1'000'000;  // about a quarter of an hour
  });
  ASSERT_TRUE(called->WaitFor(kPatience));
  // Without the wake, the second call would come only after 1,000,000 ms.
  timer->Wake();
  EXPECT_TRUE(called->WaitFor(kPatience));
  EXPECT_EQ(calls, 2);
}

TEST(PeriodicTimer, IsWhatStartsOnceNoManualSourceIsInstalled) {
  { ManualTimerSource gone; }
  const IPtr<runtime::IEvent> called = runtime::CreateEvent();
  const std::unique_ptr<IMillisecondTimer> timer = StartMillisecondTimer([&] { called->Signal(); });
  EXPECT_TRUE(called->WaitFor(kPatience));
}

}  // namespace
}  // namespace vx::timer

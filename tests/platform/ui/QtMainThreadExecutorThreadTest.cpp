// The executor with work queued by other threads while the event loop runs,
// as the components queue their events: every wake-up posted from those
// threads is delivered on the loop's thread with the work behind it, whether
// it finds the executor idle or pacing its runs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "platform/ui/QtMainThreadExecutor.h"
#include "support/UiTestApplication.h"
#include "support/Watchdog.h"

namespace vx::ui {
namespace {

TEST(QtMainThreadExecutorThreadTest, WorkQueuedWhileTheLoopRunsIsDeliveredOnTheLoopsThread) {
  QtMainThreadExecutor executor;
  constexpr int kCalls = 2000;
  const int owner = 0;
  int ran = 0;  // the loop's thread only
  bool elsewhere = false;
  const std::thread::id loop = std::this_thread::get_id();
  std::thread sender([&] {
    for (int i = 0; i < kCalls; ++i) {
      runtime::ExecuteOnMainThread(&owner, false, [&] {
        ++ran;
        elsewhere = elsewhere || std::this_thread::get_id() != loop;
      });
      if (i % 16 == 0) std::this_thread::yield();
    }
  });
  QElapsedTimer timer;
  timer.start();
  while (ran < kCalls && timer.elapsed() < 10000) QCoreApplication::processEvents();
  sender.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, kCalls);
  EXPECT_FALSE(elsewhere);
}

// Senders queue bursts with pauses around the executor's interval, so that
// wake-ups find it idle, with its event on the way, pacing, and stopping its
// timer. The loop waits for events between runs: a wake-up that got lost would
// leave it waiting, and the watchdog would fail the test.
TEST(QtMainThreadExecutorThreadTest, BurstsFromSeveralThreadsAllRunInTheirOrderWithoutALostWakeUp) {
  const testing_support::Watchdog watchdog("the bursts' runs", std::chrono::seconds(120));
  QtMainThreadExecutor executor;
  constexpr int kSenders = 3;
  constexpr int kBursts = 40;
  const int owner = 0;
  std::vector<int> counts(kSenders, 0);  // the calls each sender queued, set before the loop
  std::vector<int> next(kSenders, 0);    // the loop's thread only
  int ran = 0;
  bool outOfOrder = false;
  std::vector<std::thread> senders;
  std::vector<std::vector<int>> plans(kSenders);  // burst sizes, then pauses in ms
  std::mt19937 random(1234);
  for (int s = 0; s < kSenders; ++s) {
    for (int b = 0; b < kBursts; ++b) {
      const int size = std::uniform_int_distribution(1, 8)(random);
      plans[s].push_back(size);
      counts[s] += size;
    }
    for (int b = 0; b < kBursts; ++b) {
      const auto interval = static_cast<int>(QtMainThreadExecutor::kDrainInterval.count());
      plans[s].push_back(std::uniform_int_distribution(0, 2 * interval)(random));
    }
  }
  int total = 0;
  for (const int count : counts) total += count;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      int index = 0;
      for (int b = 0; b < kBursts; ++b) {
        for (int c = 0; c < plans[s][b]; ++c, ++index) {
          runtime::ExecuteOnMainThread(&owner, false, [&, s, index] {
            outOfOrder = outOfOrder || index != next[s];
            next[s] = index + 1;
            ++ran;
          });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(plans[s][kBursts + b]));
      }
    });
  }
  while (ran < total) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(ran, total);
  EXPECT_EQ(next, counts);
  EXPECT_FALSE(outOfOrder);
}

}  // namespace
}  // namespace vx::ui

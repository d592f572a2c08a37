// The executor with work queued by another thread while the event loop runs,
// as the components queue their events: every wake-up posted from that
// thread is delivered on the loop's thread with the work behind it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

#include "platform/ui/QtMainThreadExecutor.h"
#include "support/UiTestApplication.h"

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

}  // namespace
}  // namespace vx::ui

/*
 * Checks that work handed to runtime::ExecuteOnMainThread is queued and run on the event loop's
 * thread by the QtMainThreadExecutor that the fixture creates. Each test queues closures and then
 * turns the loop, by spinning it, by sending the executor's posted events directly, or by
 * processing events. It then checks what ran, in what order and on which thread. Exceptions thrown
 * by queued work go to the exception reporter, which the fixture swaps for a recorder and restores
 * on teardown. Later tests cover the executor pacing its runs with a timer of kDrainInterval, and
 * dropping queued work once it is destroyed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/ExceptionReport.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "support/EventLoopSpin.h"
#include "support/UiTestApplication.h"

namespace vx::ui {
namespace {

// Gives each test a fresh executor, so work queued in one test cannot leak into the next through
// an old executor.
class QtMainThreadExecutorTest : public testing::Test {
 protected:
  QtMainThreadExecutorTest() {
    executor_ = std::make_unique<QtMainThreadExecutor>();
    // The previous reporter is kept so the destructor can put it back; otherwise later failures
    // would keep pushing into the vector of a destroyed fixture through the captured this.
    previous_ = SetExceptionReporter([this](const std::string& m) { reported_.push_back(m); });
  }
  ~QtMainThreadExecutorTest() override { SetExceptionReporter(previous_); }

  std::unique_ptr<QtMainThreadExecutor> executor_;
  ExceptionReporter previous_;
  std::vector<std::string> reported_;
  // Only its address is used, as the owner passed with each queued entry; its value is never read.
  const int owner_ = 0;
};

TEST_F(QtMainThreadExecutorTest, WorkQueuedByOtherThreadsRunsInOrderOnTheEventLoopThread) {
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  // Queues from a separate thread, so the test can check that the work still runs on the thread
  // that spins the loop.
  std::thread sender([&] {
    for (int i = 0; i < 3; ++i) {
      runtime::ExecuteOnMainThread(&owner_, false, [&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
    }
  });
  sender.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the loop turns
  ASSERT_TRUE(testing_support::SpinEventLoopUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // Every entry must have run on this test's thread, not on the sender that queued it.
  for (const auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(QtMainThreadExecutorTest, OnTheUserInterfaceThreadWorkRunsAtOnceUnlessForced) {
  std::string log;
  // With false and the call already on the loop's thread, the work runs inside the call; true
  // forces it into the queue, so log stays "now" until the loop turns.
  runtime::ExecuteOnMainThread(&owner_, false, [&] { log += "now"; });
  runtime::ExecuteOnMainThread(&owner_, true, [&] { log += ",later"; });
  EXPECT_EQ(log, "now");
  ASSERT_TRUE(testing_support::SpinEventLoopUntil([&] { return log == "now,later"; }));
}

// Failing entries in a row (each lost device queues its report) do not hold
// the work behind them back by a timer tick each: the one wake-up runs it all.
TEST_F(QtMainThreadExecutorTest, FailingEntriesAreReportedAndTheEntriesBehindThemRunInTheSameRun) {
  bool afterRan = false;
  for (const char* message : {"device lost", "device gone"}) {
    runtime::ExecuteOnMainThread(&owner_, true, [message] { throw std::runtime_error(message); });
  }
  runtime::ExecuteOnMainThread(&owner_, true, [&] { afterRan = true; });
  QCoreApplication::sendPostedEvents(executor_.get());  // the wake-up, and no timer
  EXPECT_TRUE(afterRan);
  // Both messages are reported in queue order, and the entry behind them still ran within that
  // single sendPostedEvents call.
  EXPECT_EQ(reported_, (std::vector<std::string>{"device lost", "device gone"}));
}

// A failure is reported as one of the part that queued the entry: the
// window keeps one box open for each part that fails.
TEST_F(QtMainThreadExecutorTest, FailingEntriesAreReportedInOneBoxForEachPartThatQueuedThem) {
  // The recording reporter is taken out so failures reach the window as message boxes; it is put
  // back afterwards so the fixture's destructor restores the original.
  const ExceptionReporter recording = SetExceptionReporter(nullptr);
  QWidget window;
  window.show();
  const int otherOwner = 0;
  // Four failures from two owners: owner_ three times and otherOwner once. One box per owner
  // results, owner_'s counting the 2 failures after its first and otherOwner's with no extra text.
  for (const void* owner : {&owner_, &otherOwner, &owner_, &owner_}) {
    runtime::ExecuteOnMainThread(owner, true, [] { throw std::runtime_error("step failed"); });
  }
  QCoreApplication::sendPostedEvents(executor_.get());
  SetExceptionReporter(recording);
  std::vector<QString> informative;
  for (const QMessageBox* box : window.findChildren<QMessageBox*>()) {
    if (box->isVisible()) informative.push_back(box->informativeText());
  }
  EXPECT_EQ(informative, (std::vector<QString>{"(and 2 more since this box opened)", ""}));
}

TEST_F(QtMainThreadExecutorTest, WaitingWorkRunsWhenTheLoopWakesForSomethingElse) {
  bool first = false;
  bool waiting = false;
  runtime::ExecuteOnMainThread(&owner_, true, [&] { first = true; });
  ASSERT_TRUE(testing_support::SpinEventLoopUntil(
      [&] { return first; }));  // the next run waits for the timer
  runtime::ExecuteOnMainThread(&owner_, true, [&] { waiting = true; });
  // Waits a little over half the drain interval without turning the loop, then wakes the loop with
  // an unrelated event; the waiting entry must run during that wake-up instead of on the
  // executor's timer.
  std::this_thread::sleep_for(QtMainThreadExecutor::kDrainInterval / 2 +
                              std::chrono::milliseconds(5));
  QObject other;
  QCoreApplication::postEvent(&other, new QEvent(QEvent::User));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(waiting);
}

TEST_F(QtMainThreadExecutorTest, DestroyingTheExecutorDropsWhatIsStillQueued) {
  bool ran = false;
  runtime::ExecuteOnMainThread(&owner_, true, [&] { ran = true; });
  // Destroyed before the loop turns: the queued entry is dropped, and an entry queued with no
  // executor alive must not run either.
  executor_.reset();
  QCoreApplication::processEvents();
  runtime::ExecuteOnMainThread(&owner_, true, [&] { ran = true; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST_F(QtMainThreadExecutorTest, DestroyingTheExecutorWhileItPacesItsRunsDropsTheWaitingWork) {
  bool first = false;
  bool waiting = false;
  runtime::ExecuteOnMainThread(&owner_, true, [&] { first = true; });
  ASSERT_TRUE(testing_support::SpinEventLoopUntil([&] { return first; }));  // its timer runs now
  runtime::ExecuteOnMainThread(&owner_, true, [&] { waiting = true; });
  executor_.reset();
  // Spins for three drain intervals, long enough for a timer left running to have fired.
  testing_support::SpinEventLoopFor(3 * QtMainThreadExecutor::kDrainInterval.count());
  EXPECT_FALSE(waiting);

  // A new executor starts idle: its first wake-up runs the queue.
  executor_ = std::make_unique<QtMainThreadExecutor>();
  // The same global call now reaches the new executor, which must run the entry on its first
  // wake-up.
  bool again = false;
  runtime::ExecuteOnMainThread(&owner_, true, [&] { again = true; });
  EXPECT_TRUE(testing_support::SpinEventLoopUntil([&] { return again; }));
}

}  // namespace
}  // namespace vx::ui

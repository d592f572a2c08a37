/*
 * Tests the main-thread queue through ExecuteOnMainThread on a ManualMainThreadExecutor, whose
 * Drain runs the queue when the test chooses and returns whether anything ran. A call made on the
 * main thread without forcing runs at once, while other calls are queued, and the executor's
 * wake-up count shows how often it was asked to run the queue. The tests also cover skipping
 * repeats by owner and key, dropping an owner's entries, per-thread wake-up deferral, failures
 * during a run, and shutdown.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/MainThread.h"

namespace vx::runtime {
namespace {

class MainThreadTest : public testing::Test {
 protected:
  // Constructing the executor installs it and makes the test's thread the main thread, as the last
  // test checks with a local one.
  ManualMainThreadExecutor executor_;
  std::string log_;
  // Both owners hold the same value, so only their addresses tell them apart as owners of queued
  // entries.
  const int ownerA_ = 0;
  const int ownerB_ = 0;
};

TEST_F(MainThreadTest, RunsAtOnceOnTheMainThreadUnlessForced) {
  ExecuteOnMainThread(&ownerA_, false, [&] { log_ += "now"; });
  EXPECT_EQ(log_, "now");
  // Running at once needs no wake-up.
  EXPECT_EQ(executor_.WakeUpsPosted(), 0);
  ExecuteOnMainThread(&ownerA_, true, [&] { log_ += ",later"; });
  EXPECT_EQ(log_, "now");
  EXPECT_TRUE(executor_.Drain());
  EXPECT_EQ(log_, "now,later");
}

TEST_F(MainThreadTest, OtherThreadsQueueInOrderWithOneWakeUpWhilePending) {
  std::thread worker([&] {
    for (char c : std::string("abc")) {
      ExecuteOnMainThread(&ownerA_, false, [this, c] { log_ += c; });
    }
  });
  worker.join();
  // Three calls from another thread post only one wake-up, because none is posted while an earlier
  // one is still pending.
  EXPECT_EQ(executor_.WakeUpsPosted(), 1);
  EXPECT_TRUE(executor_.Drain());
  EXPECT_EQ(log_, "abc");
  // The first run emptied the queue, so a second run finds nothing and returns false.
  EXPECT_FALSE(executor_.Drain());
  ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "d"; });
  // After the queue has run, the next entry asks for a wake-up again.
  EXPECT_EQ(executor_.WakeUpsPosted(), 2);
}

TEST_F(MainThreadTest, IgnoreMultipleSkipsAnEntryOfTheSameOwnerAndKey) {
  // The last two arguments skip a new entry while one with the same owner and key is still queued.
  // Here "x" repeats owner A and key 7, while key 8, owner B and an entry without the flag are all
  // queued.
  ExecuteOnMainThread(
      &ownerA_, true, [&] { log_ += "1"; }, true, 7);
  ExecuteOnMainThread(
      &ownerA_, true, [&] { log_ += "x"; }, true, 7);
  ExecuteOnMainThread(
      &ownerA_, true, [&] { log_ += "2"; }, true, 8);
  ExecuteOnMainThread(
      &ownerB_, true, [&] { log_ += "3"; }, true, 7);
  ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "4"; });
  executor_.Drain();
  EXPECT_EQ(log_, "1234");
  // Once run, the same entry may be queued again.
  ExecuteOnMainThread(
      &ownerA_, true, [&] { log_ += "5"; }, true, 7);
  executor_.Drain();
  EXPECT_EQ(log_, "12345");
}

TEST_F(MainThreadTest, EntriesOfAnOwnerThatGoesAwayAreDropped) {
  ExecuteOnMainThread(&ownerA_, true, [&] {
    log_ += "a";
    // Dropping an owner's entries removes those still waiting, even within the run under way, so
    // "b" never runs.
    DropMainThreadEntries(&ownerB_);
  });
  ExecuteOnMainThread(&ownerB_, true, [&] { log_ += "b"; });
  ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "c"; });
  executor_.Drain();
  EXPECT_EQ(log_, "ac");
}

TEST_F(MainThreadTest, EntriesQueuedWhileTheQueueRunsWaitForTheNextWakeUp) {
  ExecuteOnMainThread(&ownerA_, true, [&] {
    log_ += "a";
    ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "b"; });
  });
  // "b" was queued during the run, so it waits and this Drain gives only "a".
  executor_.Drain();
  EXPECT_EQ(log_, "a");
  EXPECT_TRUE(executor_.Drain());
  EXPECT_EQ(log_, "ab");
}

// A lost device queues a failing report; however many come in a row, the
// frames queued behind them run in the same run, not one run per failure.
TEST_F(MainThreadTest, FailingEntriesAreReportedAndTheRunGoesOnBehindThem) {
  for (int i = 0; i < 3; ++i) {
    ExecuteOnMainThread(&ownerA_, true,
                        [i] { throw std::runtime_error("failure " + std::to_string(i)); });
  }
  ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "after"; });
  try {
    // All four entries run, and Drain then throws the first failure after the executor has counted
    // each of the three.
    executor_.Drain();
    ADD_FAILURE() << "the failures were not reported";
  } catch (const std::runtime_error& first) {
    EXPECT_STREQ(first.what(), "failure 0");
  }
  EXPECT_EQ(executor_.FailuresReported(), 3);
  EXPECT_EQ(log_, "after");
  EXPECT_FALSE(executor_.Drain());  // nothing left for another run
}

TEST_F(MainThreadTest, ADeferralHoldsTheWakeUpBackUntilTheOutermostOneEnds) {
  {
    // Neither entry posts a wake-up until outer ends, even after inner has ended.
    const MainThreadWakeUpDeferral outer;
    {
      const MainThreadWakeUpDeferral inner;
      ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "a"; });
    }
    ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "b"; });
    EXPECT_EQ(executor_.WakeUpsPosted(), 0);
  }
  EXPECT_EQ(executor_.WakeUpsPosted(), 1);
  EXPECT_TRUE(executor_.Drain());
  EXPECT_EQ(log_, "ab");
  // Nothing queued under a deferral, or the work run meanwhile: no wake-up.
  { const MainThreadWakeUpDeferral nothingQueued; }
  {
    const MainThreadWakeUpDeferral ranMeanwhile;
    ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "c"; });
    // The queue runs here while still deferred, so nothing is left to wake up for when the
    // deferral ends.
    RunMainThreadQueue();
  }
  EXPECT_EQ(executor_.WakeUpsPosted(), 1);
  EXPECT_EQ(log_, "abc");
}

TEST_F(MainThreadTest, ADeferralOnOneThreadLeavesTheWakeUpsOfOthers) {
  // The deferral covers only this thread, so the worker's entry posts its wake-up at once.
  const MainThreadWakeUpDeferral deferral;  // on this thread only
  std::thread worker([&] { ExecuteOnMainThread(&ownerA_, false, [&] { log_ += "w"; }); });
  worker.join();
  EXPECT_EQ(executor_.WakeUpsPosted(), 1);
  EXPECT_TRUE(executor_.Drain());
  EXPECT_EQ(log_, "w");
}

TEST_F(MainThreadTest, NothingHappensAfterShutdown) {
  ExecuteOnMainThread(&ownerA_, true, [&] { log_ += "dropped"; });
  ShutdownMainThreadExecutor();
  // After shutdown no thread is the main thread, so the next call does not run at once. Running
  // the queue then runs nothing, not even the entry queued before shutdown.
  EXPECT_FALSE(IsMainThread());
  ExecuteOnMainThread(&ownerA_, false, [&] { log_ += "never"; });
  RunMainThreadQueue();
  EXPECT_EQ(log_, "");
}

// Entries left behind by a run stay first while later ones are queued and
// entries are dropped: the queue keeps its storage, never its order.
TEST_F(MainThreadTest, EntriesKeepTheirOrderWhileTheQueueUsesItsStorageAgain) {
  // logged(i) makes a call that appends i and a comma.
  const auto logged = [this](int i) { return [this, i] { log_ += std::to_string(i) + ","; }; };
  for (int i = 1; i <= 3; ++i) {
    ExecuteOnMainThread(&ownerA_, true, [this, i, logged] {
      logged(i)();
      if (i != 2) return;
      // Queued during the run: left for the next one.
      ExecuteOnMainThread(&ownerA_, true, logged(4));
      ExecuteOnMainThread(&ownerA_, true, logged(5));
    });
  }
  RunMainThreadQueue();
  EXPECT_EQ(log_, "1,2,3,");
  for (int i = 6; i <= 40; ++i) {
    // Owner B gets 7, 14, 21, 28 and 35, which the drop then removes from between owner A's
    // entries.
    ExecuteOnMainThread(i % 7 == 0 ? &ownerB_ : &ownerA_, true, logged(i));
  }
  DropMainThreadEntries(&ownerB_);
  while (executor_.Drain()) {
  }
  std::string expected = "1,2,3,";
  // The expected text is 1 to 40 in order without the multiples of 7, such as
  // "...,6,8,...,13,15,...".
  for (int i = 4; i <= 40; ++i) {
    if (i % 7 != 0) expected += std::to_string(i) + ",";
  }
  EXPECT_EQ(log_, expected);
}

TEST(MainThread, TheInstallingThreadIsTheMainThread) {
  const ManualMainThreadExecutor executor;
  EXPECT_TRUE(IsMainThread());
  bool otherIsMain = true;
  std::thread other([&] { otherIsMain = IsMainThread(); });
  other.join();
  EXPECT_FALSE(otherIsMain);
}

}  // namespace
}  // namespace vx::runtime

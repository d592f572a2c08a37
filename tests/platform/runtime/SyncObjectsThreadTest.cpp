/*
 * Tests the events, semaphores and critical sections that SyncObjects creates, both alone and
 * across threads. WaitFor(0) polls without sleeping, and kInfinite waits until a signal comes. An
 * auto-reset event lets one wait through per signal, while a manual-reset event stays signalled
 * until Reset. A semaphore is created with an initial count and a cap, and an increment that would
 * pass the cap adds nothing. The thread tests hold a Watchdog with a name and a time limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/runtime/SyncObjects.h"
#include "support/Watchdog.h"

namespace vx::runtime {
namespace {

// A timeout long enough that a wait reaching it means a release never came.
constexpr std::uint32_t kPatience = 5000;

TEST(Event, AnAutoResetEventReleasesOneWait) {
  const IPtr<IEvent> event = CreateEvent();
  EXPECT_FALSE(event->WaitFor(0));
  event->Signal();
  EXPECT_TRUE(event->WaitFor(0));
  EXPECT_FALSE(event->WaitFor(0));
  // Reset clears a state set directly, so the 1 ms wait that follows times out.
  event->SetState(true);
  event->Reset();
  EXPECT_FALSE(event->WaitFor(1));
}

TEST(Event, AManualResetEventStaysSignalledUntilReset) {
  const IPtr<IEvent> event = CreateEvent(EventReset::Manual, true);
  EXPECT_TRUE(event->WaitFor(0));
  EXPECT_TRUE(event->WaitFor(0));
  event->Reset();
  EXPECT_FALSE(event->WaitFor(0));
}

TEST(Event, ASignalFromAnotherThreadEndsAnEndlessWait) {
  const IPtr<IEvent> event = CreateEvent();
  std::thread signaller([&] { event->Signal(); });
  EXPECT_TRUE(event->WaitFor(kInfinite));
  signaller.join();
}

// Two threads pass a turn back and forth through two auto-reset events, each
// asleep while it waits: no wake is lost, and what one writes before it
// signals the other reads after its wait.
TEST(Event, ATurnPassedBackAndForthIsNeverLost) {
  const testing_support::Watchdog watchdog("the turns", std::chrono::seconds(60));
  const IPtr<IEvent> ping = CreateEvent();
  const IPtr<IEvent> pong = CreateEvent();
  int turn = 0;  // plain: the events order the writes
  std::thread other([&] {
    for (int i = 0; i < 2000; ++i) {
      // This thread waits for ping before each turn and answers with pong, so the two threads
      // alternate strictly: 2000 increments from each side.
      ASSERT_TRUE(ping->WaitFor(kInfinite));
      ++turn;
      pong->Signal();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    ++turn;
    ping->Signal();
    ASSERT_TRUE(pong->WaitFor(kInfinite));
  }
  other.join();
  // 2000 turns from each of the two threads.
  EXPECT_EQ(turn, 4000);
}

TEST(Event, AManualResetEventWakesEverySleeper) {
  const testing_support::Watchdog watchdog("the sleepers", std::chrono::seconds(60));
  const IPtr<IEvent> event = CreateEvent(EventReset::Manual);
  std::atomic<int> woken{0};
  std::vector<std::thread> sleepers;
  for (int t = 0; t < 4; ++t) {
    sleepers.emplace_back([&] {
      if (event->WaitFor(kInfinite)) ++woken;
    });
  }
  event->Signal();
  for (std::thread& t : sleepers) t.join();
  EXPECT_EQ(woken, 4);
}

TEST(Semaphore, SleepingTakersAreWokenByEachRelease) {
  const testing_support::Watchdog watchdog("the takers", std::chrono::seconds(60));
  // The cap of 10000 is well above the 2000 releases, so no Increment is refused.
  const IPtr<ISemaphore> semaphore = CreateSemaphore(0, 10000);
  std::atomic<int> taken{0};
  std::vector<std::thread> takers;
  for (int t = 0; t < 4; ++t) {
    takers.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(semaphore->Decrement(kInfinite));
        ++taken;
      }
    });
  }
  // Released one at a time, mostly to takers that sleep.
  for (int i = 0; i < 2000; ++i) {
    semaphore->Increment();
    // Yielding every 64 releases gives the takers time to go to sleep between releases.
    if (i % 64 == 0) std::this_thread::yield();
  }
  for (std::thread& t : takers) t.join();
  EXPECT_EQ(taken, 2000);
  // Every release has been taken, so the count is back to zero.
  EXPECT_FALSE(semaphore->Decrement(0));
}

TEST(Semaphore, ReleasesBeyondTheCapAreLost) {
  const IPtr<ISemaphore> semaphore = CreateSemaphore(0, 2);
  EXPECT_TRUE(semaphore->Increment());
  EXPECT_FALSE(semaphore->Increment(2));  // 1 + 2 would pass the cap: nothing is added
  EXPECT_TRUE(semaphore->Increment());
  // The count already equals the cap of 2, so this increment is refused.
  EXPECT_FALSE(semaphore->Increment());
  EXPECT_TRUE(semaphore->Decrement(0));
  EXPECT_TRUE(semaphore->Decrement(0));
  // Both units have been taken, so the 1 ms wait times out.
  EXPECT_FALSE(semaphore->Decrement(1));
}

TEST(Semaphore, CountsReleasesFromManyThreads) {
  const IPtr<ISemaphore> semaphore = CreateSemaphore(0, 10000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) semaphore->Increment();
    });
  }
  int taken = 0;
  while (taken < 2000 && semaphore->Decrement(kPatience)) ++taken;
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(taken, 2000);
  EXPECT_FALSE(semaphore->Decrement(0));
}

TEST(CriticalSection, IsReentrantAndExclusive) {
  const IPtr<ICriticalSection> section = CreateCriticalSection();
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        const CriticalSectionGuard outer(*section);
        // The same thread enters again while it already holds the section. This works only because
        // the section is reentrant.
        const CriticalSectionGuard inner(*section);
        ++counter;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 4000);
}

}  // namespace
}  // namespace vx::runtime

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/runtime/ChangeNotifyLock.h"
#include "platform/runtime/Lock.h"
#include "platform/runtime/SyncObjects.h"
#include "support/Watchdog.h"

namespace vx::runtime {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Long enough for any thread of these tests to get where it is told to go.
constexpr std::uint32_t kPatience = 5000;

IPtr<IEvent> NewSignal() {
  return CreateEvent(EventReset::Manual);
}

// Lets a thread that was just started reach its blocking call; the tests stay
// correct whether or not it got there.
void LetOthersRun() {
  std::this_thread::sleep_for(milliseconds(20));
}

TEST(Lock, ReentersPerThreadAndExcludesOthersUntilTheLastLevel) {
  const IPtr<TLock> lock = CreateLock();
  LockSection outer = lock->WriteLock();
  LockSection inner = lock->ReadLock();
  ASSERT_TRUE(outer && inner);
  EXPECT_EQ(lock->LevelsHeld(), 2);

  std::atomic<bool> entered{false};
  std::thread other([&] {
    const LockSection section = lock->WriteLock();
    entered = static_cast<bool>(section);
  });
  inner.Release();
  EXPECT_EQ(lock->LevelsHeld(), 1);
  LetOthersRun();
  EXPECT_FALSE(entered);
  outer.Release();
  other.join();
  EXPECT_TRUE(entered);
  EXPECT_FALSE(lock->Held());
}

TEST(Lock, NestedSectionsEndSafelyWhenOnlyTheOuterSectionKeepsTheLock) {
  // Re-entered and unlocking sections of a paired lock whose parts the outer
  // section alone keeps alive; the inner ones are released first, as sections
  // are (AddressSanitizer catches a release that reaches a freed lock).
  IPtr<TLock> first = CreateLock();
  IPtr<TLock> second = CreateLock();
  IPtr<IBasicLock> paired = Make<TPairedLock>(first, nullptr, second);
  TLock* const firstPart = first.Get();
  LockSection outer = paired->WriteLock();
  first.Reset();
  second.Reset();
  IBasicLock* const raw = paired.Get();
  paired.Reset();
  {
    const LockSection inner = raw->ReadLock();
    const LockSection innermost = raw->WriteLock();
    ASSERT_TRUE(inner && innermost);
    EXPECT_EQ(firstPart->LevelsHeld(), 3);
    {
      const LockSection unlocked = raw->UnlockAll();
      EXPECT_EQ(firstPart->LevelsHeld(), 0);
    }
    EXPECT_EQ(firstPart->LevelsHeld(), 3);
  }
  EXPECT_EQ(firstPart->LevelsHeld(), 1);
  outer.Release();  // frees the locks
}

TEST(Lock, ReadAndWriteSectionsAreBothExclusive) {
  const IPtr<TLock> lock = CreateLock();
  std::atomic<int> inside{0};
  std::atomic<int> mostInside{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const LockSection section = (i + t) % 2 == 0 ? lock->ReadLock() : lock->WriteLock();
        ASSERT_TRUE(section);
        const int now = ++inside;
        int most = mostInside.load();
        while (now > most && !mostInside.compare_exchange_weak(most, now)) {
        }
        std::this_thread::yield();
        --inside;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mostInside.load(), 1);
}

// A holds L1 and wants L2 (passing L1 as its second lock); B holds L2 and wants
// L1. After its 20th failed try A gives up L1, B finishes, and A takes L1 back
// when its section of L2 ends.
TEST(Lock, TheTwentiethFailureGivesUpTheSecondLockAndTakesItBack) {
  const IPtr<TLock> first = CreateLock();
  const IPtr<TLock> second = CreateLock();
  const IPtr<IEvent> aHolds = NewSignal();
  const IPtr<IEvent> bHolds = NewSignal();
  std::atomic<bool> bGotFirst{false};
  int levelsInSection = -1;
  int levelsAfterSection = -1;
  milliseconds waited{};

  std::thread a([&] {
    const LockSection outer = first->WriteLock();
    aHolds->Signal();
    ASSERT_TRUE(bHolds->WaitFor(kPatience));
    const auto start = steady_clock::now();
    LockSection section = second->WriteLock(first.Get());
    waited = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
    ASSERT_TRUE(section);
    levelsInSection = first->LevelsHeld();
    section.Release();
    levelsAfterSection = first->LevelsHeld();
  });
  std::thread b([&] {
    const LockSection held = second->WriteLock();
    bHolds->Signal();
    ASSERT_TRUE(aHolds->WaitFor(kPatience));
    const LockSection section = first->WriteLock();
    bGotFirst = static_cast<bool>(section);
  });
  a.join();
  b.join();

  EXPECT_TRUE(bGotFirst);
  EXPECT_EQ(levelsInSection, 0);
  EXPECT_EQ(levelsAfterSection, 1);
  EXPECT_GE(waited, milliseconds(1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 +
                                 16 + 17 + 18 + 19 + 20 - 10));
  EXPECT_FALSE(first->Held());
  EXPECT_FALSE(second->Held());
}

// A holder keeps the lock; W1 waits for it; S asks for a stop. W1 and every
// later try of another thread come back empty while the holder still holds the
// lock; the stopper's own nested sections succeed; after the stop, sections work.
TEST(Lock, APendingStopEmptiesOtherThreadsSectionsAtOnce) {
  const IPtr<TLock> lock = CreateLock();
  const IPtr<IEvent> holding = NewSignal();
  const IPtr<IEvent> releaseHolder = NewSignal();
  const IPtr<IEvent> stopHeld = NewSignal();
  const IPtr<IEvent> endStop = NewSignal();
  std::atomic<bool> nestedInStop{false};

  std::thread holder([&] {
    const LockSection section = lock->WriteLock();
    holding->Signal();
    ASSERT_TRUE(releaseHolder->WaitFor(kPatience));
  });
  ASSERT_TRUE(holding->WaitFor(kPatience));

  std::atomic<bool> waiterDone{false};
  std::atomic<bool> waiterEmpty{false};
  std::thread waiter([&] {
    const LockSection section = lock->WriteLock();
    waiterEmpty = section.IsEmpty();
    waiterDone = true;
  });
  LetOthersRun();

  std::thread stopper([&] {
    const LockSection stop = lock->StopLock();
    EXPECT_TRUE(stop);
    nestedInStop = static_cast<bool>(lock->WriteLock());
    stopHeld->Signal();
    ASSERT_TRUE(endStop->WaitFor(kPatience));
  });
  while (!lock->StopPending()) std::this_thread::yield();

  waiter.join();  // returns although the holder still holds the lock
  EXPECT_TRUE(waiterDone);
  EXPECT_TRUE(waiterEmpty);
  bool ran = false;
  EXPECT_FALSE(lock->ExecuteWrite([&] { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(lock->ReadLock().IsEmpty());

  releaseHolder->Signal();
  holder.join();
  ASSERT_TRUE(stopHeld->WaitFor(kPatience));
  EXPECT_TRUE(nestedInStop);
  EXPECT_TRUE(lock->WriteLock().IsEmpty());
  endStop->Signal();
  stopper.join();

  EXPECT_FALSE(lock->StopPending());
  EXPECT_TRUE(lock->WriteLock());
}

TEST(Lock, UnlockAllGivesUpEveryLevelAndTakesThemBack) {
  const IPtr<TLock> lock = CreateLock();
  const LockSection outer = lock->WriteLock();
  const LockSection inner = lock->WriteLock();
  {
    const LockSection unlocked = lock->UnlockAll();
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(lock->LevelsHeld(), 0);
    std::atomic<bool> otherGotIt{false};
    std::thread other([&] { otherGotIt = static_cast<bool>(lock->WriteLock()); });
    other.join();
    EXPECT_TRUE(otherGotIt);
  }
  EXPECT_EQ(lock->LevelsHeld(), 2);
}

TEST(Lock, UnlockAllDoesNothingWhileAnotherThreadHoldsTheLock) {
  const IPtr<TLock> lock = CreateLock();
  const IPtr<IEvent> holding = NewSignal();
  const IPtr<IEvent> release = NewSignal();
  std::thread holder([&] {
    const LockSection section = lock->WriteLock();
    holding->Signal();
    ASSERT_TRUE(release->WaitFor(kPatience));
  });
  ASSERT_TRUE(holding->WaitFor(kPatience));
  lock->ExecuteUnlockAll([&] { EXPECT_TRUE(lock->Held()); });
  EXPECT_TRUE(lock->Held());
  EXPECT_EQ(lock->LevelsHeld(), 0);
  release->Signal();
  holder.join();
  EXPECT_FALSE(lock->Held());
}

// A gives up its two levels with UnlockAll; S takes a stop section meanwhile.
// A's take-back gives up at once instead of waiting for S, and the outer
// sections that held the levels release nothing when they end.
TEST(Lock, TakingBackUnderAPendingStopGivesUpAndLeavesTheOuterSectionsHollow) {
  const IPtr<TLock> lock = CreateLock();
  const IPtr<IEvent> unlocked = NewSignal();
  const IPtr<IEvent> stopHeld = NewSignal();
  const IPtr<IEvent> aReturned = NewSignal();
  const IPtr<IEvent> stopEnded = NewSignal();
  int levelsAfterTakeBack = -1;
  int stopperLevels = -1;
  bool heldBefore = false;
  bool heldAfter = true;

  std::thread a([&] {
    LockSection outer = lock->WriteLock();
    LockSection inner = lock->WriteLock();
    heldBefore = outer.StillHeld() && inner.StillHeld();
    LockSection unlock = lock->UnlockAll();
    unlocked->Signal();
    ASSERT_TRUE(stopHeld->WaitFor(kPatience));
    unlock.Release();
    levelsAfterTakeBack = lock->LevelsHeld();
    heldAfter = outer.StillHeld() || inner.StillHeld();
    inner.Release();
    outer.Release();
    aReturned->Signal();
    ASSERT_TRUE(stopEnded->WaitFor(kPatience));
    // The thread's later sections are real again.
    const LockSection later = lock->WriteLock();
    EXPECT_TRUE(later);
    EXPECT_EQ(lock->LevelsHeld(), 1);
  });
  std::thread stopper([&] {
    ASSERT_TRUE(unlocked->WaitFor(kPatience));
    {
      const LockSection stop = lock->StopLock();
      stopHeld->Signal();
      EXPECT_TRUE(aReturned->WaitFor(kPatience));  // A did not wait for this stop
      stopperLevels = lock->LevelsHeld();          // A's hollow sections released nothing
    }
    stopEnded->Signal();
  });
  stopper.join();
  a.join();

  EXPECT_EQ(levelsAfterTakeBack, 0);
  EXPECT_TRUE(heldBefore);
  EXPECT_FALSE(heldAfter);  // the holder can tell, and skip the rest of its work
  EXPECT_EQ(stopperLevels, 1);
  EXPECT_FALSE(lock->Held());
  EXPECT_TRUE(lock->WriteLock());
}

// As the twentieth-failure case, but a stop is pending on the given-up lock when
// A's section ends: A gives up taking it back instead of waiting.
TEST(Lock, AGivenUpSecondLockIsNotTakenBackUnderAPendingStop) {
  const IPtr<TLock> first = CreateLock();
  const IPtr<TLock> second = CreateLock();
  const IPtr<IEvent> aHolds = NewSignal();
  const IPtr<IEvent> bHolds = NewSignal();
  const IPtr<IEvent> stopHeld = NewSignal();
  const IPtr<IEvent> aDone = NewSignal();
  int levelsAfterSection = -1;

  std::thread a([&] {
    const LockSection outer = first->WriteLock();
    aHolds->Signal();
    ASSERT_TRUE(bHolds->WaitFor(kPatience));
    LockSection section = second->WriteLock(first.Get());
    ASSERT_TRUE(section);
    section.Release();
    levelsAfterSection = first->LevelsHeld();
    aDone->Signal();
  });
  std::thread b([&] {
    LockSection held = second->WriteLock();
    bHolds->Signal();
    ASSERT_TRUE(stopHeld->WaitFor(kPatience));  // A has given `first` up by now
    held.Release();
  });
  std::thread stopper([&] {
    ASSERT_TRUE(aHolds->WaitFor(kPatience));
    ASSERT_TRUE(bHolds->WaitFor(kPatience));
    const LockSection stop = first->StopLock();  // granted once A gives `first` up
    stopHeld->Signal();
    EXPECT_TRUE(aDone->WaitFor(kPatience));
  });
  a.join();
  b.join();
  stopper.join();

  EXPECT_EQ(levelsAfterSection, 0);
  EXPECT_FALSE(first->Held());
  EXPECT_FALSE(second->Held());
}

TEST(Lock, AStopSectionOfTheHolderIsGrantedAtOnceAndNeverEmpty) {
  const IPtr<TLock> lock = CreateLock();
  const LockSection section = lock->WriteLock();
  {
    const LockSection stop = lock->StopLock();
    EXPECT_TRUE(stop);
    EXPECT_TRUE(lock->StopPending());
    EXPECT_EQ(lock->LevelsHeld(), 2);
    bool ran = false;
    lock->ExecuteStop([&] { ran = true; });
    EXPECT_TRUE(ran);
  }
  EXPECT_FALSE(lock->StopPending());
  EXPECT_EQ(lock->LevelsHeld(), 1);
}

TEST(Lock, SectionsCanBeMovedAndReleasedEarly) {
  const IPtr<TLock> lock = CreateLock();
  LockSection moved;
  {
    LockSection section = lock->WriteLock();
    moved = std::move(section);
    EXPECT_TRUE(section.IsEmpty());
  }
  EXPECT_EQ(lock->LevelsHeld(), 1);
  moved.Release();
  moved.Release();
  EXPECT_EQ(lock->LevelsHeld(), 0);
}

// Threads take the free lock, re-enter it and hand it over many times, with
// levels given up and taken back in between. The counter has no guard of its
// own: every thread sees every earlier increment only if each hand-over of
// the lock orders them (ThreadSanitizer reports it otherwise), and none is
// lost only if the sections exclude each other.
TEST(Lock, HandOversOfAFreeLockOrderAndExcludeTheirSections) {
  const testing_support::Watchdog watchdog("the hand-overs", std::chrono::seconds(120));
  const IPtr<TLock> lock = CreateLock();
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        const LockSection outer = lock->WriteLock();
        ASSERT_TRUE(outer);
        ++counter;
        if ((i + t) % 3 == 0) {
          const LockSection inner = lock->ReadLock();
          ASSERT_TRUE(inner);
          EXPECT_EQ(lock->LevelsHeld(), 2);
          ++counter;
        }
        if ((i + t) % 5 == 0) {
          // Given up while another thread may take the free lock, then taken back.
          lock->ExecuteUnlockAll([] { std::this_thread::yield(); });
          EXPECT_EQ(lock->LevelsHeld(), 1);
          ++counter;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  long expected = 0;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kRounds; ++i) {
      expected += 1 + ((i + t) % 3 == 0) + ((i + t) % 5 == 0);
    }
  }
  EXPECT_EQ(counter, expected);
  EXPECT_FALSE(lock->Held());
}

// Stops are raised again and again while other threads take the free lock and
// leave it. A stop section is never empty and no other section is held with
// it (a taker that raced a stop either holds the lock before the stop gets it
// or gives up); nothing hangs, and the lock ends free with no stop pending.
TEST(Lock, StopsRaisedWhileOthersTakeTheFreeLockAreNeverMissed) {
  const testing_support::Watchdog watchdog("the stops", std::chrono::seconds(120));
  const IPtr<TLock> lock = CreateLock();
  long inside = 0;  // no guard of its own: the sections order it
  std::atomic<bool> stopHeld{false};
  std::atomic<bool> done{false};
  std::atomic<int> enteredUnderAStop{0};  // sections held with a stop section
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t) {
    workers.emplace_back([&] {
      while (!done) {
        const LockSection section = lock->WriteLock();
        if (!section) continue;
        ++inside;
        if (stopHeld) ++enteredUnderAStop;
      }
    });
  }
  std::thread stopper([&] {
    for (int i = 0; i < 300; ++i) {
      const LockSection stop = lock->StopLock();
      EXPECT_TRUE(stop);
      stopHeld = true;
      ++inside;
      std::this_thread::yield();
      stopHeld = false;
    }
    done = true;
  });
  stopper.join();
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(enteredUnderAStop.load(), 0);
  EXPECT_GE(inside, 300);
  EXPECT_FALSE(lock->Held());
  EXPECT_FALSE(lock->StopPending());
}

}  // namespace
}  // namespace vx::runtime

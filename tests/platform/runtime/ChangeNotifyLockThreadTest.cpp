#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/runtime/ChangeNotifyLock.h"
#include "platform/runtime/SyncObjects.h"
#include "support/HeldStop.h"
#include "support/Watchdog.h"

namespace vx::runtime {
namespace {

constexpr std::uint32_t kPatience = 5000;

IPtr<IEvent> NewSignal() {
  return CreateEvent(EventReset::Manual);
}

TLock& PlainLock(IBasicLock& lock) {
  return *lock.Parts()[0];
}

TEST(ChangeNotifyLock, NotifiesTheHookThenTheSubscribersInOrder) {
  std::string calls;
  const IPtr<IChangeNotifyLock> lock = Make<TChangeNotifyLock>([&] { calls += "h"; });
  const SubscriptionId first = lock->Subscribe([&] { calls += "1"; });
  lock->Subscribe([&] { calls += "2"; });
  lock->NotifyChange();
  lock->Unsubscribe(first);
  lock->NotifyChange();
  lock->SetChangeHook({});
  lock->NotifyChange();
  EXPECT_EQ(calls, "h12h22");
}

TEST(ChangeNotifyLock, ANotificationRaisedAgainOnTheSameThreadIsSkipped) {
  int hookCalls = 0;
  IPtr<IChangeNotifyLock> lock;
  lock = Make<TChangeNotifyLock>([&] {
    ++hookCalls;
    lock->NotifyChange();
  });
  int listenerCalls = 0;
  lock->Subscribe([&] {
    ++listenerCalls;
    lock->NotifyChange();
  });
  lock->NotifyChange();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(listenerCalls, 1);
  lock->SetChangeHook({});  // the hook holds the lock: break the cycle
}

TEST(ChangeNotifyLock, ANotificationOfAnotherThreadRunsMeanwhile) {
  const IPtr<IEvent> otherNotified = NewSignal();
  std::atomic<int> calls{0};
  const IPtr<IChangeNotifyLock> lock = Make<TChangeNotifyLock>([&] {
    if (++calls == 1) {
      EXPECT_TRUE(otherNotified->WaitFor(kPatience));
    }
  });
  std::thread first([&] { lock->NotifyChange(); });
  while (calls.load() == 0) std::this_thread::yield();
  std::thread second([&] {
    lock->NotifyChange();
    otherNotified->Signal();
  });
  first.join();
  second.join();
  EXPECT_EQ(calls.load(), 2);
}

TEST(PairedLock, ASectionHoldsBothLocksAgainstOtherThreads) {
  const IPtr<IChangeNotifyLock> input = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> output = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> paired = Make<TPairedLock>(input, nullptr, output);
  {
    const LockSection section = paired->WriteLock();
    ASSERT_TRUE(section);
    EXPECT_EQ(PlainLock(*input).LevelsHeld(), 1);
    EXPECT_EQ(PlainLock(*output).LevelsHeld(), 1);
    std::thread other([&] {
      EXPECT_TRUE(PlainLock(*input).Held());
      EXPECT_TRUE(PlainLock(*output).Held());
      EXPECT_EQ(PlainLock(*input).LevelsHeld(), 0);
    });
    other.join();
    // Re-entry through either part.
    EXPECT_TRUE(input->WriteLock());
    EXPECT_TRUE(output->ReadLock());
  }
  EXPECT_FALSE(PlainLock(*input).Held());
  EXPECT_FALSE(PlainLock(*output).Held());
}

// A write section of `lock` held by a thread of its own from construction
// until Release (or the end of the scope).
class HeldElsewhere {
 public:
  explicit HeldElsewhere(IBasicLock& lock)
      : thread_([this, &lock] {
          const LockSection section = lock.WriteLock();
          held_->Signal();
          EXPECT_TRUE(release_->WaitFor(kPatience));
        }) {
    EXPECT_TRUE(held_->WaitFor(kPatience));
  }
  ~HeldElsewhere() { Release(); }
  void Release() {
    release_->Signal();
    if (thread_.joinable()) thread_.join();
  }

 private:
  const IPtr<IEvent> held_ = NewSignal();
  const IPtr<IEvent> release_ = NewSignal();
  std::thread thread_;  // last: it starts once the events exist
};

// While another thread holds the output lock, a section of the pair takes the
// input lock first and waits for the output lock holding it.
TEST(PairedLock, TakesTheInputLockFirst) {
  const IPtr<IChangeNotifyLock> input = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> output = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> paired = Make<TPairedLock>(input, nullptr, output);
  HeldElsewhere holder(*output);
  std::atomic<bool> pairedEntered{false};
  std::thread pairer([&] {
    const LockSection section = paired->WriteLock();
    pairedEntered = static_cast<bool>(section);
  });
  while (!PlainLock(*input).Held()) std::this_thread::yield();
  EXPECT_FALSE(pairedEntered);
  holder.Release();
  pairer.join();
  EXPECT_TRUE(pairedEntered);
}

// A holds the output lock and then wants the input lock (the wrong order); B
// takes the pair, gets the input lock and waits for the output lock. After its
// 20th failed try B yields the input lock, A finishes, and B ends up with both.
TEST(PairedLock, YieldsItsFirstLockToBreakADeadlock) {
  const IPtr<IChangeNotifyLock> input = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> output = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> paired = Make<TPairedLock>(input, nullptr, output);
  const IPtr<IEvent> outputHeld = NewSignal();
  std::atomic<bool> aGotInput{false};
  int bInputLevels = -1;
  int bOutputLevels = -1;

  std::thread a([&] {
    const LockSection held = output->WriteLock();
    outputHeld->Signal();
    while (!PlainLock(*input).Held()) std::this_thread::yield();
    aGotInput = static_cast<bool>(input->WriteLock());
  });
  ASSERT_TRUE(outputHeld->WaitFor(kPatience));
  std::thread b([&] {
    const LockSection section = paired->WriteLock();
    ASSERT_TRUE(section);
    bInputLevels = PlainLock(*input).LevelsHeld();
    bOutputLevels = PlainLock(*output).LevelsHeld();
  });
  a.join();
  b.join();
  EXPECT_TRUE(aGotInput);
  // The output lock is taken while the input lock is away; the input lock comes
  // back when the section ends.
  EXPECT_EQ(bInputLevels, 0);
  EXPECT_EQ(bOutputLevels, 1);
  EXPECT_FALSE(PlainLock(*input).Held());
}

TEST(PairedLock, AStopFlagsBothLocks) {
  const IPtr<IChangeNotifyLock> input = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> output = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> paired = Make<TPairedLock>(input, nullptr, output);
  {
    const testing_support::HeldStop stop(*paired);
    EXPECT_TRUE(input->WriteLock().IsEmpty());
    EXPECT_TRUE(output->WriteLock().IsEmpty());
    EXPECT_TRUE(paired->ReadLock().IsEmpty());
  }
  EXPECT_TRUE(paired->WriteLock());
}

// A sender gives up both locks of its component for a delivery and takes them
// back in order, the first lock first.
TEST(PairedLock, UnlockAllLockInOrderGivesUpBothAndTakesThemBackInOrder) {
  const IPtr<IChangeNotifyLock> input = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> output = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> paired = Make<TPairedLock>(input, nullptr, output);
  const LockSection outer = paired->WriteLock();
  const LockSection inner = input->WriteLock();
  {
    const LockSection unlocked = output->UnlockAllLockInOrder(input.Get());
    EXPECT_EQ(PlainLock(*input).LevelsHeld(), 0);
    EXPECT_EQ(PlainLock(*output).LevelsHeld(), 0);
    std::thread other([&] { EXPECT_TRUE(paired->WriteLock()); });
    other.join();
  }
  EXPECT_EQ(PlainLock(*input).LevelsHeld(), 2);
  EXPECT_EQ(PlainLock(*output).LevelsHeld(), 1);
}

// A thread that holds one part of the pair (a handler inside its own input
// or output lock) and enters the pair takes the other part as well: while the
// pair's section lasts, no other thread gets that part.
TEST(PairedLock, EnteredByAThreadHoldingOnePartItTakesTheOtherPartToo) {
  const testing_support::Watchdog watchdog("the entries", std::chrono::seconds(60));
  for (const bool holdingInput : {true, false}) {
    SCOPED_TRACE(holdingInput ? "holding the input lock" : "holding the output lock");
    const IPtr<IChangeNotifyLock> input = Make<TChangeNotifyLock>();
    const IPtr<IChangeNotifyLock> output = Make<TChangeNotifyLock>();
    const IPtr<IChangeNotifyLock> paired = Make<TPairedLock>(input, nullptr, output);
    IChangeNotifyLock& held = holdingInput ? *input : *output;
    IChangeNotifyLock& other = holdingInput ? *output : *input;
    const LockSection outer = held.WriteLock();
    LockSection section = paired->WriteLock();
    ASSERT_TRUE(section);
    EXPECT_TRUE(section.StillHeld());
    EXPECT_EQ(PlainLock(held).LevelsHeld(), 2);
    EXPECT_EQ(PlainLock(other).LevelsHeld(), 1);

    std::atomic<bool> looked{false};
    std::atomic<bool> seenHeld{false};
    std::atomic<bool> entered{false};
    std::thread another([&] {
      seenHeld = PlainLock(other).Held();
      looked = true;
      const LockSection taken = other.WriteLock();
      entered = static_cast<bool>(taken);
    });
    while (!looked) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a wrong entry would be done
    EXPECT_TRUE(seenHeld);
    EXPECT_FALSE(entered);
    section.Release();
    another.join();
    EXPECT_TRUE(entered);  // the other part went with the pair's section
    EXPECT_EQ(PlainLock(held).LevelsHeld(), 1);
    EXPECT_EQ(PlainLock(other).LevelsHeld(), 0);
    EXPECT_FALSE(PlainLock(other).Held());
  }
}

// A thread enters the pair while another holds the output lock and a third
// waits to stop it: the entry gives up at the output lock, and the input lock
// it took on the way is let go, not kept by a section that holds nothing.
TEST(PairedLock, AnEntryGivenUpAtTheSecondPartLetsTheFirstPartGo) {
  const testing_support::Watchdog watchdog("the entry", std::chrono::seconds(60));
  const IPtr<IChangeNotifyLock> input = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> output = Make<TChangeNotifyLock>();
  const IPtr<IChangeNotifyLock> paired = Make<TPairedLock>(input, nullptr, output);
  HeldElsewhere holder(*output);
  std::thread stopper([&] { const LockSection stop = output->StopLock(); });
  while (!PlainLock(*output).StopPending()) std::this_thread::yield();

  {
    const LockSection section = paired->WriteLock();
    EXPECT_TRUE(section.IsEmpty());
    EXPECT_EQ(PlainLock(*input).LevelsHeld(), 0);
    EXPECT_FALSE(PlainLock(*input).Held());
    std::atomic<bool> inputTaken{false};
    std::thread other([&] { inputTaken = static_cast<bool>(input->WriteLock()); });
    other.join();
    EXPECT_TRUE(inputTaken);
  }
  holder.Release();
  stopper.join();
  EXPECT_FALSE(PlainLock(*input).Held());
  EXPECT_TRUE(paired->WriteLock());
}

}  // namespace
}  // namespace vx::runtime

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/SyncObjects.h"

namespace vx::runtime {
namespace {

constexpr std::uint32_t kPatience = 5000;

TEST(Event, AnAutoResetEventReleasesOneWait) {
  const IPtr<IEvent> event = CreateEvent();
  EXPECT_FALSE(event->WaitFor(0));
  event->Signal();
  EXPECT_TRUE(event->WaitFor(0));
  EXPECT_FALSE(event->WaitFor(0));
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

TEST(Semaphore, ReleasesBeyondTheCapAreLost) {
  const IPtr<ISemaphore> semaphore = CreateSemaphore(0, 2);
  EXPECT_TRUE(semaphore->Increment());
  EXPECT_FALSE(semaphore->Increment(2));  // 1 + 2 would pass the cap: nothing is added
  EXPECT_TRUE(semaphore->Increment());
  EXPECT_FALSE(semaphore->Increment());
  EXPECT_TRUE(semaphore->Decrement(0));
  EXPECT_TRUE(semaphore->Decrement(0));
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

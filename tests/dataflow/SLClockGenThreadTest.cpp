#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "dataflow/SLClockGen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/RecordedDiagnostics.h"
#include "support/ThreadFailureOwner.h"
#include "support/WaitUntil.h"

namespace vx {
namespace {

constexpr auto kPatience = std::chrono::seconds(5);
constexpr std::uint32_t kPatienceMs = 5000;

// Records for each tick the manual millisecond during which it ran.
class TickLog {
 public:
  void SetNow(int millisecond) {
    std::lock_guard guard(mutex_);
    now_ = millisecond;
  }
  TSLClockGen::TSimpleTickEvent Event() {
    return [this] {
      std::lock_guard guard(mutex_);
      ticks_.push_back(now_);
      changed_.notify_all();
    };
  }
  bool WaitForCount(std::size_t count) {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, kPatience, [&] { return ticks_.size() >= count; });
  }
  std::vector<int> Ticks() {
    std::lock_guard guard(mutex_);
    return ticks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int now_ = 0;
  std::vector<int> ticks_;
};

struct Schedule {
  std::int64_t interval;
  std::vector<int> tickMilliseconds;  // the manual millisecond of each tick, in order
};

// Runs one generator per schedule side by side on the manual timer, one
// millisecond at a time up to the last tick expected; before moving on, waits
// for the ticks due so far. Answers what each generator's log holds.
std::vector<std::vector<int>> RunSideBySide(const std::vector<Schedule>& schedules) {
  timer::ManualTimerSource source;
  std::vector<TickLog> logs(schedules.size());
  std::vector<IPtr<TSLClockGen>> clocks;
  int last = 0;
  for (std::size_t i = 0; i < schedules.size(); ++i) {
    clocks.push_back(Make<TSLClockGen>("clock", schedules[i].interval, logs[i].Event()));
    last = std::max(last, schedules[i].tickMilliseconds.back());
  }
  for (int ms = 1; ms <= last; ++ms) {
    for (TickLog& log : logs) log.SetNow(ms);
    source.Advance();
    for (std::size_t i = 0; i < schedules.size(); ++i) {
      const std::vector<int>& due = schedules[i].tickMilliseconds;
      const auto count = std::upper_bound(due.begin(), due.end(), ms) - due.begin();
      EXPECT_TRUE(logs[i].WaitForCount(count)) << "interval " << schedules[i].interval;
    }
  }
  clocks.clear();  // released from this thread: a running tick completes, none follows
  std::vector<std::vector<int>> result;
  for (TickLog& log : logs) result.push_back(log.Ticks());
  return result;
}

std::vector<int> EveryMillisecond(int first, int last) {
  std::vector<int> milliseconds(last - first + 1);
  std::iota(milliseconds.begin(), milliseconds.end(), first);
  return milliseconds;
}

TEST(SLClockGen, TicksWhenTheAccumulatedMillisecondsStrictlyExceedTheInterval) {
  const Schedule cases[] = {
      {10000, EveryMillisecond(2, 8)},  // 1 ms: the first after 2 ms, then one per ms
      {232200, {24, 47, 70, 93, 117}},  // 23.22 ms: after 24, 23, 23, 23, 24 ms
      {5000, {1, 2, 2, 3, 3, 4, 4}},    // 0.5 ms: one on the first ms, then two
      {20000, {3, 5, 7}},               // 2 ms
      {9999, {1, 2, 3, 4}},             // just below 1 ms: from the first ms on
  };
  for (const Schedule& schedule : cases) {
    EXPECT_EQ(RunSideBySide({schedule})[0], schedule.tickMilliseconds)
        << "interval " << schedule.interval;
  }
}

TEST(SLClockGen, GeneratorsTickIndependently) {
  const std::vector<Schedule> schedules = {{232200, {24, 47}}, {10000, EveryMillisecond(2, 47)}};
  const std::vector<std::vector<int>> logs = RunSideBySide(schedules);
  EXPECT_EQ(logs[0], schedules[0].tickMilliseconds);
  EXPECT_EQ(logs[1], schedules[1].tickMilliseconds);
}

// 23.22 ms: the ticks of the pace come after 24 and 47 ms, with or without
// the tick released at once at 10 ms.
TEST(SLClockGen, ATickReleasedAtOnceLeavesThePaceAsItWas) {
  timer::ManualTimerSource source;
  TickLog log;
  IPtr<TSLClockGen> clock = Make<TSLClockGen>("clock", 232200, log.Event());
  for (int ms = 1; ms <= 47; ++ms) {
    log.SetNow(ms);
    if (ms == 10) {
      clock->TickNow();
      ASSERT_TRUE(log.WaitForCount(1));
    }
    source.Advance();
    ASSERT_TRUE(log.WaitForCount(static_cast<std::size_t>((ms >= 10) + (ms >= 24) + (ms >= 47))));
  }
  clock = nullptr;
  EXPECT_EQ(log.Ticks(), (std::vector<int>{10, 24, 47}));
}

TEST(SLClockGen, ARefusedConstructionRegistersAndCountsNothing) {
  timer::ManualTimerSource source;
  const std::int32_t live = LiveClockGenCount();
  EXPECT_THROW(Make<TSLClockGen>("zero", 0, [] {}), EAssertionFailed);
  EXPECT_THROW(Make<TSLClockGen>("negative", -232200, [] {}), EAssertionFailed);
  EXPECT_THROW(Make<TSLClockGen>("no event", 10000, TSLClockGen::TTickEvent()), EAssertionFailed);
  EXPECT_THROW(Make<TSLClockGen>("no event", 10000, TSLClockGen::TSimpleTickEvent()),
               EAssertionFailed);
  EXPECT_EQ(LiveClockGenCount(), live);
  EXPECT_EQ(source.Started(), 0);
  EXPECT_TRUE(WaitForClockGensToEnd(std::chrono::milliseconds(0)));
}

TEST(SLClockGen, TheEventReceivesTheGeneratorOnItsThread) {
  timer::ManualTimerSource source;
  std::atomic<runtime::TBasicThread*> received{nullptr};
  std::atomic<bool> onOwnThread{false};
  const IPtr<runtime::IEvent> ticked = runtime::CreateEvent();
  const IPtr<TSLClockGen> clock =
      Make<TSLClockGen>("receiver", 10000, [&](runtime::TBasicThread& thread) {
        received = &thread;
        onOwnThread = thread.OnOwnThread();
        ticked->Signal();
      });
  source.Advance(2);
  ASSERT_TRUE(ticked->WaitFor(kPatienceMs));
  EXPECT_EQ(received, clock.Get());
  EXPECT_TRUE(onOwnThread);
  EXPECT_EQ(clock->Interval(), 10000);
}

TEST(SLClockGen, AnOwnedGeneratorIsNamedAfterItsOwner) {
  timer::ManualTimerSource source;
  runtime::ComponentPtr<runtime::TComponent> owner(
      runtime::NewComponent<runtime::TComponent>(nullptr));
  EXPECT_EQ(Make<TSLClockGen>(*owner, 10000, [] {})->Name(), "TComponent.TSLClockGen");
  owner->SetName("ALAudioMixer1");
  EXPECT_EQ(Make<TSLClockGen>(*owner, 10000, [](runtime::TBasicThread&) {})->Name(),
            "ALAudioMixer1.TSLClockGen");
}

// The tick's failure goes to the owner on the user-interface thread, and the
// clock ticks on: at 1 ms the first tick comes after 2 ms, then one a millisecond.
TEST(SLClockGen, ATickThatThrowsIsReportedOnceAndTheNextTicksComeAsUsual) {
  runtime::ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  timer::ManualTimerSource source;
  testing_support::RecordedDiagnostics diagnostics;
  runtime::ComponentPtr<testing_support::TThreadFailureOwner> owner(
      runtime::NewComponent<testing_support::TThreadFailureOwner>(nullptr));
  owner->SetName("ALWavePlayer1");
  std::atomic<int> ticks{0};
  const IPtr<TSLClockGen> clock = Make<TSLClockGen>(*owner, 10000, [&] {
    if (++ticks == 2) throw ERangeError("Channels out of range = 40000");
  });
  source.Advance(5);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ticks == 4; }));
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"ALWavePlayer1.TSLClockGen failed a step and goes on: "
                                     "ERangeError: Channels out of range = 40000"});
  EXPECT_TRUE(owner->Reports().empty());  // not on the clock's thread
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(owner->Reports(), std::vector<std::string>{"Channels out of range = 40000"});
}

TEST(SLClockGen, TheWaitForLiveGeneratorsIsBounded) {
  timer::ManualTimerSource source;
  IPtr<TSLClockGen> clock = Make<TSLClockGen>("alive", 10000, [] {});
  EXPECT_GE(LiveClockGenCount(), 1);
  EXPECT_FALSE(WaitForClockGensToEnd(std::chrono::milliseconds(5)));
  clock.Reset();
  EXPECT_TRUE(WaitForClockGensToEnd(std::chrono::milliseconds(0)));
}

TEST(SLClockGen, AReleaseFromAnotherThreadLetsTheRunningTickCompleteAndDropsThePending) {
  timer::ManualTimerSource source;
  const IPtr<runtime::IEvent> inTick = runtime::CreateEvent();
  std::atomic<int> ticks{0};
  std::atomic<bool> tickCompleted{false};
  IPtr<TSLClockGen> clock = Make<TSLClockGen>("blocked", 10000, [&](runtime::TBasicThread& self) {
    ++ticks;
    inTick->Signal();
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!self.Terminated() && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    tickCompleted = true;
  });
  source.Advance(5);  // one tick running, three pending
  ASSERT_TRUE(inTick->WaitFor(kPatienceMs));
  std::atomic<bool> completedAtRelease{false};
  std::thread releaser([&] {
    clock.Reset();
    completedAtRelease = tickCompleted.load();
  });
  releaser.join();
  EXPECT_TRUE(completedAtRelease);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(source.Running(), 0);
}

// The tick holds the last reference and releases it: the generator is removed
// from the master clock at once and freed after the tick has returned and the
// loop has ended (under AddressSanitizer, touching it after the release shows
// an early free).
TEST(SLClockGen, ALastReleaseInsideItsOwnTickFreesItAfterTheLoop) {
  timer::ManualTimerSource source;
  const std::int32_t live = LiveClockGenCount();
  std::mutex handOverMutex;
  IPtr<TSLClockGen> handedOver;
  std::atomic<bool> nameReadAfterRelease{false};
  const IPtr<runtime::IEvent> released = runtime::CreateEvent();
  {
    IPtr<TSLClockGen> clock =
        Make<TSLClockGen>("self-ending", 10000, [&](runtime::TBasicThread& self) {
          IPtr<TSLClockGen> last;
          {
            std::lock_guard guard(handOverMutex);
            last = std::move(handedOver);
          }
          if (!last) return;
          last.Reset();
          nameReadAfterRelease = self.Name() == "self-ending" && self.Terminated();
          released->Signal();
        });
    std::lock_guard guard(handOverMutex);
    handedOver = std::move(clock);
  }
  source.Advance(2);
  ASSERT_TRUE(released->WaitFor(kPatienceMs));
  EXPECT_TRUE(nameReadAfterRelease);
  EXPECT_EQ(source.Running(), 0);  // removed at the release: the timer is stopped
  EXPECT_TRUE(WaitForClockGensToEnd(kPatience));
  EXPECT_EQ(LiveClockGenCount(), live);
}

// On the real timer: several threads create generators, wait for a tick, and
// release them, some from the creating thread and some inside their own tick.
TEST(SLClockGen, GeneratorsComeAndGoFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 15;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const IPtr<runtime::IEvent> ticked = runtime::CreateEvent();
        const bool releaseInTick = (round + t) % 2 == 0;
        std::mutex selfMutex;
        IPtr<TSLClockGen> self;  // the reference a tick releases
        // After signalling, the tick touches nothing of this round any more.
        IPtr<TSLClockGen> clock =
            Make<TSLClockGen>("worker", 5000 * (t + 1), [&selfMutex, &self, ticked, releaseInTick] {
              if (releaseInTick) {
                IPtr<TSLClockGen> last;
                {
                  std::lock_guard guard(selfMutex);
                  last = std::move(self);
                }
                if (!last) return;
                last.Reset();
              }
              ticked->Signal();
            });
        if (releaseInTick) {
          std::lock_guard guard(selfMutex);
          self = std::move(clock);
        }
        if (!ticked->WaitFor(kPatienceMs)) ++failures;
        clock.Reset();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(WaitForClockGensToEnd(kPatience));
}

}  // namespace
}  // namespace vx

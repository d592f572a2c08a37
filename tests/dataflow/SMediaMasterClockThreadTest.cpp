#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dataflow/SLClockGen.h"
#include "dataflow/SMediaMasterClock.h"
#include "platform/timer/ManualTimerSource.h"

namespace vx {
namespace {

// Notes the order in which the master clock serves it; its interval is long
// enough that it never ticks during a test.
class ServedClock final : public TSLClockGen {
 public:
  ServedClock(std::string name, std::string& served)
      : TSLClockGen(std::move(name), 1'000'000'000, [] {}), served_(served) {}

 protected:
  void Tick(int milliseconds) override {
    served_ += Name();
    TSLClockGen::Tick(milliseconds);
  }

 private:
  std::string& served_;  // touched on the thread that advances the manual timer
};

TEST(SMediaMasterClock, ServesTheLastRegisteredFirst) {
  timer::ManualTimerSource source;
  std::string served;
  const IPtr<ServedClock> a = Make<ServedClock>("a", served);
  IPtr<ServedClock> b = Make<ServedClock>("b", served);
  const IPtr<ServedClock> c = Make<ServedClock>("c", served);
  source.Advance(2);  // none is due after the first millisecond: the timer sleeps
  EXPECT_EQ(served, "cba");

  served.clear();
  b.Reset();
  const IPtr<ServedClock> d = Make<ServedClock>("d", served);
  source.Advance();
  EXPECT_EQ(served, "dca");
}

// Counts the ticks of a generator, from any thread.
struct TickCount {
  TSLClockGen::TSimpleTickEvent Event() {
    return [this] { ++ticks; };
  }
  bool Is(int count) const {
    for (int i = 0; i < 5000 && ticks != count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ticks == count;
  }
  std::atomic<int> ticks{0};
};

// Between ticks nothing is due, and the timer is not called: a generator of
// 23.22 ms costs one timer call per tick (and one when it registers).
TEST(SMediaMasterClock, TheTimerSleepsUntilAGeneratorIsDue) {
  timer::ManualTimerSource source;
  TickCount count;
  const IPtr<TSLClockGen> clock = Make<TSLClockGen>("mixer", 232200, count.Event());
  source.Advance(117);  // ticks at 24, 47, 70, 93 and 117 ms
  EXPECT_TRUE(count.Is(5));
  EXPECT_EQ(source.Calls(), 6);
}

// One registered while the timer sleeps takes part from the next millisecond,
// and the sleeping one keeps its schedule.
TEST(SMediaMasterClock, AGeneratorRegisteredWhileTheTimerSleepsStartsOnTime) {
  timer::ManualTimerSource source;
  TickCount slow;
  TickCount fast;
  const IPtr<TSLClockGen> first = Make<TSLClockGen>("slow", 232200, slow.Event());
  source.Advance(10);
  const IPtr<TSLClockGen> second = Make<TSLClockGen>("fast", 10000, fast.Event());
  source.Advance(1);  // 1 ms of the new one: not above its interval
  EXPECT_TRUE(fast.Is(0));
  source.Advance(1);  // its first tick after 2 ms
  EXPECT_TRUE(fast.Is(1));
  source.Advance(11);  // 23 ms: nothing of the slow one yet
  EXPECT_TRUE(fast.Is(12));
  EXPECT_TRUE(slow.Is(0));
  source.Advance(1);
  EXPECT_TRUE(slow.Is(1));
  EXPECT_TRUE(fast.Is(13));
}

TEST(SMediaMasterClock, TheTimerRunsFromTheFirstRegistrationToTheLastRemoval) {
  timer::ManualTimerSource source;
  IPtr<TSLClockGen> first = Make<TSLClockGen>("first", 10000, [] {});
  IPtr<TSLClockGen> second = Make<TSLClockGen>("second", 10000, [] {});
  EXPECT_EQ(source.Started(), 1);
  EXPECT_EQ(source.Running(), 1);
  first.Reset();
  EXPECT_EQ(source.Running(), 1);
  second.Reset();
  EXPECT_EQ(source.Running(), 0);

  const IPtr<TSLClockGen> again = Make<TSLClockGen>("again", 10000, [] {});
  EXPECT_EQ(source.Started(), 2);
  EXPECT_EQ(source.Running(), 1);
}

// The last removal stops the timer while timer calls keep coming: a call waiting
// for the master clock's section must not block the removal that ends it.
TEST(SMediaMasterClock, RemovingTheLastGeneratorWhileTheTimerCallsDoesNotDeadlock) {
  timer::ManualTimerSource source;
  std::atomic<bool> done{false};
  std::thread timerThread([&] {
    while (!done) source.Advance();
  });
  for (int round = 0; round < 2000; ++round) {
    IPtr<TSLClockGen> clock = Make<TSLClockGen>("short-lived", 5000, [] {});
    clock.Reset();
  }
  done = true;
  timerThread.join();
  EXPECT_EQ(source.Running(), 0);
  EXPECT_EQ(source.Started(), 2000);
}

}  // namespace
}  // namespace vx

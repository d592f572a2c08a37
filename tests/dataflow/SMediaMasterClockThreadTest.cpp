#include <gtest/gtest.h>

#include <atomic>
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

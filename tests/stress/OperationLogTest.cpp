// The stress program's clock of running time: the time the process stands
// still for a stack dump is left out of the operations' durations and of the
// health check's time limits, whether the stop has ended or is in progress.
// The log's clock is driven by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "stress/OperationLog.h"

namespace vx::stress {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class OperationLogTime : public testing::Test {
 protected:
  void Advance(std::chrono::nanoseconds time) { now_ += time.count(); }

  std::int64_t now_ = 1'000'000'000;  // not 0, which marks no stop in progress
  OperationLog log_{[this] { return now_; }};
};

// The 20-minute run's failure: a 5-second window of the health check with a
// 6.1-second dump inside it.
TEST_F(OperationLogTime, AStopInsideAWindowDoesNotUseItUp) {
  const RunningDeadline deadline(log_, seconds(5));
  Advance(milliseconds(200));
  log_.StopBegins();
  Advance(milliseconds(6100));
  EXPECT_FALSE(deadline.Passed()) << "while the process stands still";
  log_.StopEnds();
  EXPECT_FALSE(deadline.Passed()) << "right after the stop";
  EXPECT_EQ(deadline.Taken(), milliseconds(200));
  Advance(milliseconds(4800));
  EXPECT_FALSE(deadline.Passed());
  Advance(milliseconds(1));
  EXPECT_TRUE(deadline.Passed());
  EXPECT_EQ(deadline.Taken(), milliseconds(5001));
}

TEST_F(OperationLogTime, StopsBeforeAWindowAndSeveralInsideItAreLeftOut) {
  log_.StopBegins();
  Advance(seconds(30));
  log_.StopEnds();
  const RunningDeadline deadline(log_, seconds(5));
  for (int i = 0; i < 3; ++i) {
    Advance(seconds(1));
    log_.StopBegins();
    Advance(seconds(4));
    log_.StopEnds();
  }
  EXPECT_EQ(deadline.Taken(), seconds(3));
  EXPECT_FALSE(deadline.Passed());
  Advance(milliseconds(2001));
  EXPECT_TRUE(deadline.Passed());
}

TEST_F(OperationLogTime, AnOperationsDurationLeavesOutAStopInProgressAndOneThatEnded) {
  OperationLog::Slot& slot = log_.AddThread("worker");
  log_.Run(slot, "op", [&] {
    Advance(milliseconds(300));
    log_.StopBegins();
    Advance(seconds(6));
    EXPECT_EQ(log_.Elapsed(slot), milliseconds(300));
    log_.StopEnds();
    Advance(milliseconds(400));
    EXPECT_EQ(log_.Elapsed(slot), milliseconds(700));
  });
  EXPECT_TRUE(log_.SlowOperations().empty()) << "0.7 s of running time is not slow";
  EXPECT_EQ(log_.Counts().at("op"), 1u);
}

}  // namespace
}  // namespace vx::stress

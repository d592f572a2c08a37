#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/timer/TimerGrid.h"

namespace vx::timer {
namespace {

using namespace std::chrono_literals;
using Clock = TimerGrid::Clock;

const Clock::time_point kStart = Clock::time_point(123456789us);

// A timer thread that wakes `late` after each deadline: the milliseconds the
// calls pass add up to the time gone by, and the deadlines stay on the grid,
// whatever the callback asks and however late the thread.
TEST(TimerGrid, TheCallsPassEveryMillisecondOfTheirSleepsAndTheDeadlinesKeepToTheGrid) {
  struct Case {
    int asked;  // what the callback answers each call
    Clock::duration late;
  };
  const Case cases[] = {
      {1, 0us},    {1, 900us},    {23, 0us},     {23, 999us}, {101, 0us},
      {1000, 0us}, {1000, 700us}, {1024, 300us}, {5000, 0us}, {1'000'000, 0us},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "asked " << c.asked << " ms, late "
                 << std::chrono::duration_cast<std::chrono::microseconds>(c.late).count() << " us");
    TimerGrid grid(kStart);
    std::int64_t passed = 0;
    Clock::time_point now = kStart;
    for (int call = 0; call < 50; ++call) {
      now = grid.Deadline() + c.late;
      passed += grid.Call(now);
      grid.Next(c.asked);
      ASSERT_EQ((grid.Deadline() - kStart) % TimerGrid::kPeriod, Clock::duration::zero());
    }
    EXPECT_EQ(passed, (now - kStart) / TimerGrid::kPeriod);
  }
}

// A call that comes later than it was due passes what was asked and the
// stall, whole while it is one of a busy machine (a few hundred milliseconds),
// at most kMaxCatchUpMilliseconds of it beyond; the next keeps to the grid.
TEST(TimerGrid, AStallBeyondTheSleepAskedForPassesAtMostTheCatchUpLimit) {
  TimerGrid grid(kStart);
  EXPECT_EQ(grid.Call(kStart + 1ms), 1);
  grid.Next(10);
  EXPECT_EQ(grid.Call(kStart + 5s + 400us), 10 + kMaxCatchUpMilliseconds);
  grid.Next(1);
  EXPECT_EQ(grid.Deadline(), kStart + 5001ms);
  EXPECT_EQ(grid.Call(grid.Deadline()), 1);
  grid.Next(23);
  EXPECT_EQ(grid.Call(grid.Deadline() + 300ms), 323);
}

// A wake brings the next call to the next whole millisecond of the grid, and
// that call passes the milliseconds gone by since the last.
TEST(TimerGrid, AWakeBringsTheNextCallToTheNextMillisecondOfTheGrid) {
  TimerGrid grid(kStart);
  EXPECT_EQ(grid.Call(kStart + 1ms + 200us), 1);
  grid.Next(1000);
  grid.Wake(kStart + 7ms + 500us);
  EXPECT_EQ(grid.Deadline(), kStart + 8ms);
  grid.Wake(kStart + 9ms);  // an earlier deadline stays
  EXPECT_EQ(grid.Deadline(), kStart + 8ms);
  EXPECT_EQ(grid.Call(kStart + 8ms + 100us), 7);
}

}  // namespace
}  // namespace vx::timer

#include <gtest/gtest.h>

#include <string>

#include "platform/timer/ManualTimerSource.h"

namespace vx::timer {
namespace {

TEST(ManualTimerSource, EachMillisecondCallsEveryRunningTimerOnceInStartOrder) {
  ManualTimerSource source;
  std::string calls;
  std::unique_ptr<IMillisecondTimer> a = source.Start([&] { calls += 'a'; });
  std::unique_ptr<IMillisecondTimer> b = source.Start([&] { calls += 'b'; });
  EXPECT_EQ(calls, "");
  source.Advance(3);
  EXPECT_EQ(calls, "ababab");
  EXPECT_EQ(source.Started(), 2);
  EXPECT_EQ(source.Running(), 2);

  a.reset();
  source.Advance();
  EXPECT_EQ(calls, "abababb");
  EXPECT_EQ(source.Started(), 2);
  EXPECT_EQ(source.Running(), 1);
}

TEST(ManualTimerSource, ATimerStartedDuringAMillisecondTakesPartFromTheNextOne) {
  ManualTimerSource source;
  std::string calls;
  std::unique_ptr<IMillisecondTimer> late;
  std::unique_ptr<IMillisecondTimer> starter = source.Start([&] {
    calls += 's';
    if (!late) late = source.Start([&] { calls += 'l'; });
  });
  source.Advance(2);
  EXPECT_EQ(calls, "ssl");
}

TEST(ManualTimerSource, StartsEveryTimerWhileItLives) {
  ManualTimerSource source;
  int calls = 0;
  std::unique_ptr<IMillisecondTimer> timer = StartMillisecondTimer([&] { ++calls; });
  EXPECT_EQ(source.Started(), 1);
  source.Advance(2);
  EXPECT_EQ(calls, 2);
}

TEST(ManualTimerSource, ATimerMayOutliveItsSource) {
  std::unique_ptr<IMillisecondTimer> timer;
  {
    ManualTimerSource source;
    timer = source.Start([] {});
  }
  timer.reset();  // unregisters from the registry the timer keeps alive
}

}  // namespace
}  // namespace vx::timer

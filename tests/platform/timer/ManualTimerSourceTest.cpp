/*
 * Tests ManualTimerSource, a timer source driven by Advance instead of a clock: each advanced
 * millisecond calls every running timer in the order the timers started. Start returns an owning
 * handle, and destroying the handle stops that timer. Started counts the timers ever started,
 * Running counts those still alive, and Calls counts the calls made. While a source exists,
 * StartMillisecondTimer starts its timers through that source. Paced timers return the
 * milliseconds until their next call and receive the milliseconds since their last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/timer/ManualTimerSource.h"

namespace vx::timer {
namespace {

TEST(ManualTimerSource, EachMillisecondCallsEveryRunningTimerOnceInStartOrder) {
  ManualTimerSource source;
  std::string calls;
  std::unique_ptr<IMillisecondTimer> a = source.Start(EveryMillisecond([&] { calls += 'a'; }));
  std::unique_ptr<IMillisecondTimer> b = source.Start(EveryMillisecond([&] { calls += 'b'; }));
  EXPECT_EQ(calls, "");
  source.Advance(3);
  EXPECT_EQ(calls, "ababab");
  EXPECT_EQ(source.Started(), 2);
  EXPECT_EQ(source.Running(), 2);

  a.reset();
  source.Advance();
  // After a is reset, only b is called, and Started still counts it.
  EXPECT_EQ(calls, "abababb");
  EXPECT_EQ(source.Started(), 2);
  EXPECT_EQ(source.Running(), 1);
}

TEST(ManualTimerSource, ATimerStartedDuringAMillisecondTakesPartFromTheNextOne) {
  ManualTimerSource source;
  std::string calls;
  std::unique_ptr<IMillisecondTimer> late;
  std::unique_ptr<IMillisecondTimer> starter = source.Start(EveryMillisecond([&] {
    calls += 's';
    // The late timer is started during the first millisecond and is first called in the second,
    // which gives "ssl".
    if (!late) late = source.Start(EveryMillisecond([&] { calls += 'l'; }));
  }));
  source.Advance(2);
  EXPECT_EQ(calls, "ssl");
}

TEST(ManualTimerSource, StartsEveryTimerWhileItLives) {
  ManualTimerSource source;
  int calls = 0;
  // No source is named here, yet the source that exists counts the timer and advances it.
  std::unique_ptr<IMillisecondTimer> timer = StartMillisecondTimer([&] { ++calls; });
  EXPECT_EQ(source.Started(), 1);
  source.Advance(2);
  EXPECT_EQ(calls, 2);
}

// A paced timer is called when it asked to be, with the milliseconds since its
// last call, and at the next millisecond once woken.
TEST(ManualTimerSource, APacedTimerIsCalledWhenDueOrWoken) {
  ManualTimerSource source;
  std::vector<int> elapsed;
  const std::unique_ptr<IMillisecondTimer> timer = source.Start([&](int ms) {
    elapsed.push_back(ms);
    return 5;
  });
  source.Advance(11);  // called at 1, 6 and 11
  EXPECT_EQ(elapsed, (std::vector<int>{1, 5, 5}));
  source.Advance(2);
  // The last call was at 11 and the time is now 13. After the wake, the call at 14 reports the 3
  // milliseconds since the last call.
  timer->Wake();
  source.Advance(1);
  EXPECT_EQ(elapsed, (std::vector<int>{1, 5, 5, 3}));
  EXPECT_EQ(source.Calls(), 4);
}

TEST(ManualTimerSource, ATimerMayOutliveItsSource) {
  std::unique_ptr<IMillisecondTimer> timer;
  {
    ManualTimerSource source;
    timer = source.Start(EveryMillisecond([] {}));
  }
  timer.reset();  // unregisters from the registry the timer keeps alive
}

}  // namespace
}  // namespace vx::timer

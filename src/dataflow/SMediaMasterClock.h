#pragma once
// The master clock: one 1 ms timer for every clock generator of the process.
//
// The timer is started with the first registration and stopped with the last
// removal. On each of its calls the registered generators are served from the
// last registered to the first, each with the milliseconds elapsed
// (TSLClockGen::Tick). The timer sleeps until the first generator is due: no
// generator reaches its interval in the milliseconds slept through, so serving
// them in one step releases the same ticks at the same millisecond as serving
// them one millisecond at a time. A generator registered meanwhile wakes the
// timer and takes part from the next millisecond. One process-wide section
// guards the master clock and its list during Add, Remove and Clock, so a
// removed generator gets no further tick.

#include <memory>
#include <vector>

#include "platform/timer/MillisecondTimer.h"

namespace vx {

class TSLClockGen;

class TSMediaMasterClock {
 public:
  // Creates the master clock and starts its timer on first use, then appends `item`.
  static void Add(TSLClockGen& item);
  // Takes out the first registration of `item`, if any. Removing the last one
  // ends the master clock; its timer is stopped and joined after the section is
  // left, because a timer call in progress may be waiting for that section.
  static void Remove(TSLClockGen& item);

  ~TSMediaMasterClock();

 private:
  TSMediaMasterClock();

  // The longest sleep of the timer, in milliseconds.
  static constexpr int kMaxSleep = 1000;

  // One timer call for `elapsed` milliseconds: serves the generators if
  // `caller` is still the master clock (the timer of a master clock that is
  // being ended may call once more); answers the milliseconds until the first
  // generator is due.
  static int Clock(const TSMediaMasterClock* caller, int elapsed);

  struct Registration {
    TSLClockGen* generator;
    bool served;  // it has had a timer call: the next one counts all elapsed milliseconds
  };
  std::vector<Registration> FClockList;  // registration order
  std::unique_ptr<timer::IMillisecondTimer> FTimer;
};

}  // namespace vx

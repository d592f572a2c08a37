#pragma once
// The master clock: one 1 ms timer for every clock generator of the process.
//
// The timer is started with the first registration and stopped with the last
// removal. On each of its calls the registered generators are served from the
// last registered to the first, each one millisecond (TSLClockGen::Tick). One
// process-wide section guards the master clock and its list during Add, Remove
// and Clock, so a removed generator gets no further tick.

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

  // One timer call: serves the generators if `caller` is still the master clock
  // (the timer of a master clock that is being ended may call once more).
  static void Clock(const TSMediaMasterClock* caller);

  std::vector<TSLClockGen*> FClockList;  // registration order
  std::unique_ptr<timer::IMillisecondTimer> FTimer;
};

}  // namespace vx

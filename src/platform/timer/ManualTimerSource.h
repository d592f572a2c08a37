#pragma once
// The timer source of tests: while it lives, every timer started is one of its
// manual timers, which advance only when the test calls Advance. The callbacks
// then run on the test's thread, so a test sees exactly the calls it asked for;
// a paced timer is called only when it asked to be (or was woken), as the real
// timer would, and Calls counts how often that was.

#include <memory>

#include "platform/timer/MillisecondTimer.h"

namespace vx::timer {

class ManualTimerSource final : public ITimerSource {
 public:
  // Installs itself; the destructor brings back the periodic timer.
  ManualTimerSource();
  ~ManualTimerSource() override;
  ManualTimerSource(const ManualTimerSource&) = delete;
  ManualTimerSource& operator=(const ManualTimerSource&) = delete;

  std::unique_ptr<IMillisecondTimer> Start(PacedTimerCallback callback) override;
  // The milliseconds advanced so far.
  std::int64_t Milliseconds() const override;

  // Lets `milliseconds` pass one at a time: each millisecond calls every running
  // timer that is due (a plain timer always is), in the order they were
  // started. A timer stopped meanwhile gets no further call; one started or
  // woken meanwhile takes part from the next millisecond.
  void Advance(int milliseconds = 1);
  // Callbacks made so far, over all timers of this source.
  int Calls() const;
  // Timers started through this source, and those of them not yet stopped.
  int Started() const;
  int Running() const;

 private:
  struct Registry;
  class ManualTimer;

  std::shared_ptr<Registry> registry_;  // shared with the timers, which may outlive the source
};

}  // namespace vx::timer

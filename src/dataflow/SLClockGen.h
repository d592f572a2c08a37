#pragma once
// Clock generators: threads that run one tick of a component each time their
// interval has elapsed on the master clock (SMediaMasterClock.h).
//
// Intervals are in units of 100 ns, so rates that do not divide a millisecond
// keep their long-run average exactly: each millisecond adds 10000 units to the
// generator's accumulator, and while the accumulator is strictly above the
// interval one tick is released and the interval taken off. With an interval of
// 10000 the first tick comes after 2 ms and then one per millisecond; with 232200
// after 24, 23, 23, … ms; with 5000 one on the first millisecond, then two.
//
// Create one with Make<TSLClockGen>(...) and end it by releasing it (users never
// call Terminate). Released from another thread, the last reference removes the
// generator from the master clock and waits for a running tick to complete;
// released inside its own tick, the generator is freed once that tick returns.
//
// Each tick is one step of the thread: a tick that throws is reported through
// the owner's failure path, and the next tick comes as usual; ticks that fail
// again and again stop the owner (BasicThread.h). The owner ends its
// generators before it goes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/BasicThread.h"
#include "platform/runtime/SyncObjects.h"

namespace vx {

class TSLClockGen : public runtime::TBasicThread {
 public:
  using TTickEvent = std::function<void(runtime::TBasicThread& clock)>;
  using TSimpleTickEvent = std::function<void()>;

  static constexpr std::int64_t kMillisecond = 10000;      // 1 ms in the interval's unit
  static constexpr std::int32_t kMaxPendingTicks = 10000;  // releases beyond are lost

  // The event must be assigned and the interval at least 1; otherwise the
  // construction fails with EAssertionFailed and nothing is registered. The
  // owner's forms name the thread "<owner name or class>.TSLClockGen".
  TSLClockGen(runtime::TComponent& owner, std::int64_t interval, TTickEvent event);
  TSLClockGen(runtime::TComponent& owner, std::int64_t interval, TSimpleTickEvent event);
  TSLClockGen(std::string name, std::int64_t interval, TTickEvent event);
  TSLClockGen(std::string name, std::int64_t interval, TSimpleTickEvent event);
  ~TSLClockGen() override;

  std::int64_t Interval() const { return FInterval; }
  // The interval of `samples` samples at `rate` ÷ `scale` samples a second, to
  // the nearest unit and at least 1 (held within 64 bits; 1 without a rate):
  // a clock paced by it keeps the samples' own time on average.
  static std::int64_t SamplesInterval(std::int64_t samples, std::int64_t rate,
                                      std::int64_t scale = 1);
  // Releases one tick at once, besides those of the interval, whose pace goes
  // on as it was; from any thread.
  void TickNow();
  // Registers the generator with the master clock, then starts its thread.
  void AfterConstruction() override;
  // On the generator's own thread only the flag is set: the loop ends after the
  // running tick. From another thread the waiting loop is woken as well, and the
  // caller waits until the thread has ended.
  void Terminate() override;

 protected:
  void RunStep() override;
  // Runs the tick event on the generator's thread.
  virtual void RunTick();
  // `milliseconds` of the master clock at once, on the timer's thread inside
  // the master clock's section: must stay short (no allocation, no waiting).
  // Called only between AfterConstruction and the last release, and only for
  // milliseconds of which at most the last can release a tick.
  virtual void Tick(int milliseconds);
  // The milliseconds until Tick next releases a tick (at least 1); master clock's section.
  std::int64_t MillisecondsToDue() const;
  void LastReleased() noexcept override;

 private:
  friend class TSMediaMasterClock;

  void SetUpClock(TTickEvent event, std::int64_t interval);

  TTickEvent FEvent;
  IPtr<runtime::ISemaphore> FSemaphore;  // pending ticks, at most kMaxPendingTicks
  std::int64_t FInterval = 1;
  std::int64_t FAccumulator = 0;  // elapsed time not yet turned into ticks; Tick only
};

// Clock generators constructed and not yet destroyed, in the whole process.
std::int32_t LiveClockGenCount();
// Waits, sleeping 1 ms at a time, until no clock generator is alive or `bound`
// has passed; answers whether none is. The process end runs it with
// kClockGenExitWait so that generator threads can finish, and never hangs on a
// generator that is never released.
bool WaitForClockGensToEnd(std::chrono::milliseconds bound);
inline constexpr std::chrono::milliseconds kClockGenExitWait{1000};

}  // namespace vx

#include "dataflow/SLClockGen.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

#include "dataflow/SMediaMasterClock.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

constexpr const char* kClassName = "TSLClockGen";

std::atomic<std::int32_t> liveCount{0};

TSLClockGen::TTickEvent IgnoringTheClock(TSLClockGen::TSimpleTickEvent event) {
  Assert(static_cast<bool>(event));
  return [event = std::move(event)](runtime::TBasicThread&) { event(); };
}

// At process end, gives generator threads that are still ending the time to finish.
struct ProcessEndWait {
  ~ProcessEndWait() { WaitForClockGensToEnd(kClockGenExitWait); }
} processEndWait;

}  // namespace

TSLClockGen::TSLClockGen(runtime::TComponent& owner, std::int64_t interval, TTickEvent event)
    : TBasicThread(owner, kClassName) {
  SetUpClock(std::move(event), interval);
}

TSLClockGen::TSLClockGen(runtime::TComponent& owner, std::int64_t interval, TSimpleTickEvent event)
    : TSLClockGen(owner, interval, IgnoringTheClock(std::move(event))) {}

TSLClockGen::TSLClockGen(std::string name, std::int64_t interval, TTickEvent event)
    : TBasicThread(std::move(name)) {
  SetUpClock(std::move(event), interval);
}

TSLClockGen::TSLClockGen(std::string name, std::int64_t interval, TSimpleTickEvent event)
    : TSLClockGen(std::move(name), interval, IgnoringTheClock(std::move(event))) {}

// Everything that can refuse comes before the generator is counted, so a refused
// construction leaves the live count as it was.
void TSLClockGen::SetUpClock(TTickEvent event, std::int64_t interval) {
  Assert(static_cast<bool>(event));
  Assert(interval >= 1);
  FInterval = interval;
  FAccumulator = 0;
  FEvent = std::move(event);
  FSemaphore = runtime::CreateSemaphore(0, kMaxPendingTicks);
  liveCount.fetch_add(1, std::memory_order_acq_rel);
}

TSLClockGen::~TSLClockGen() {
  liveCount.fetch_sub(1, std::memory_order_acq_rel);
}

void TSLClockGen::AfterConstruction() {
  TSMediaMasterClock::Add(*this);
  TBasicThread::AfterConstruction();
}

void TSLClockGen::LastReleased() noexcept {
  TSMediaMasterClock::Remove(*this);
  TBasicThread::LastReleased();
}

void TSLClockGen::Terminate() {
  TBasicThread::Terminate();
  if (OnOwnThread()) return;
  FSemaphore->Increment(1);  // wakes the wait; at the cap the loop is not waiting anyway
  WaitFor();
}

void TSLClockGen::TickNow() {
  FSemaphore->Increment(1);  // a release beyond kMaxPendingTicks is lost
}

void TSLClockGen::RunStep() {
  FSemaphore->Decrement(runtime::kInfinite);
  if (!Terminated()) RunReported([this] { RunTick(); });
}

void TSLClockGen::RunTick() {
  FEvent(*this);
}

void TSLClockGen::Tick(int milliseconds) {
  FAccumulator += kMillisecond * milliseconds;
  while (FAccumulator > FInterval) {
    FSemaphore->Increment(1);  // a release beyond kMaxPendingTicks is lost
    FAccumulator -= FInterval;
  }
}

std::int64_t TSLClockGen::SamplesInterval(std::int64_t samples, std::int64_t rate,
                                          std::int64_t scale) {
  if (rate <= 0) return 1;
  constexpr __int128 kUnitsPerSecond = kMillisecond * 1000;
  const __int128 units = static_cast<__int128>(samples) * scale * kUnitsPerSecond;
  const __int128 rounded = (2 * units + rate) / (2 * static_cast<__int128>(rate));
  return static_cast<std::int64_t>(
      std::clamp<__int128>(rounded, 1, std::numeric_limits<std::int64_t>::max()));
}

std::int64_t TSLClockGen::MillisecondsToDue() const {
  // The smallest n with FAccumulator + n × 1 ms > FInterval (the accumulator
  // never stays above the interval after a Tick).
  return std::max<std::int64_t>((FInterval - FAccumulator) / kMillisecond + 1, 1);
}

std::int32_t LiveClockGenCount() {
  return liveCount.load(std::memory_order_acquire);
}

bool WaitForClockGensToEnd(std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (LiveClockGenCount() != 0) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vx

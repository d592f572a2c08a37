#include "dataflow/SMediaMasterClock.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include "dataflow/SLClockGen.h"

namespace vx {

namespace {

// The process-wide section. Constant-initialised, so it exists before any
// component and stays usable by generator threads that outlive static destruction.
std::mutex section;
TSMediaMasterClock* instance = nullptr;  // guarded by section

}  // namespace

TSMediaMasterClock::TSMediaMasterClock()
    : FTimer(timer::StartPacedTimer([this](int elapsed) { return Clock(this, elapsed); })) {}

TSMediaMasterClock::~TSMediaMasterClock() = default;

void TSMediaMasterClock::Add(TSLClockGen& item) {
  std::lock_guard guard(section);
  if (instance == nullptr) instance = new TSMediaMasterClock();
  instance->FClockList.push_back({&item, false});
  instance->FTimer->Wake();
}

void TSMediaMasterClock::Remove(TSLClockGen& item) {
  std::unique_ptr<TSMediaMasterClock> ended;  // destroyed after the section is left
  std::lock_guard guard(section);
  if (instance == nullptr) return;
  std::vector<Registration>& list = instance->FClockList;
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const Registration& r) { return r.generator == &item; });
  if (found != list.end()) list.erase(found);
  if (list.empty()) ended.reset(std::exchange(instance, nullptr));
}

int TSMediaMasterClock::Clock(const TSMediaMasterClock* caller, int elapsed) {
  std::lock_guard guard(section);
  if (instance != caller) return 1;
  std::int64_t sleep = kMaxSleep;
  std::vector<Registration>& list = instance->FClockList;
  for (auto item = list.rbegin(); item != list.rend(); ++item) {
    // One registered since the last call joined at its last millisecond.
    item->generator->Tick(item->served ? elapsed : 1);
    item->served = true;
    sleep = std::min(sleep, item->generator->MillisecondsToDue());
  }
  return static_cast<int>(sleep);
}

}  // namespace vx

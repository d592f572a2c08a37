#include "dataflow/SMediaMasterClock.h"

#include <algorithm>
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
    : FTimer(timer::StartMillisecondTimer([this] { Clock(this); })) {}

TSMediaMasterClock::~TSMediaMasterClock() = default;

void TSMediaMasterClock::Add(TSLClockGen& item) {
  std::lock_guard guard(section);
  if (instance == nullptr) instance = new TSMediaMasterClock();
  instance->FClockList.push_back(&item);
}

void TSMediaMasterClock::Remove(TSLClockGen& item) {
  std::unique_ptr<TSMediaMasterClock> ended;  // destroyed after the section is left
  std::lock_guard guard(section);
  if (instance == nullptr) return;
  std::vector<TSLClockGen*>& list = instance->FClockList;
  if (const auto found = std::find(list.begin(), list.end(), &item); found != list.end()) {
    list.erase(found);
  }
  if (list.empty()) ended.reset(std::exchange(instance, nullptr));
}

void TSMediaMasterClock::Clock(const TSMediaMasterClock* caller) {
  std::lock_guard guard(section);
  if (instance != caller) return;
  const std::vector<TSLClockGen*>& list = instance->FClockList;
  for (auto item = list.rbegin(); item != list.rend(); ++item) (*item)->Tick();
}

}  // namespace vx

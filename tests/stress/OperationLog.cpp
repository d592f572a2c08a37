/*
 * Times and counts every operation run through a thread's slot, lists those that ran long, and
 * keeps a clock that leaves out the time the process stood still. Run stamps the slot with serial,
 * start and finally name, so the watchdog can call Elapsed, Watch and AttachStacks while the
 * operation runs. Afterwards Run counts the name and any error message in the slot's own maps and,
 * when the operation was slow or watched, appends a SlowOperation under the slot's mutex.
 * StopBegins and StopEnds each bump a version twice so that StoppedTime reads the stop fields as a
 * consistent pair. The summary methods merge the slots.
 */
#include "stress/OperationLog.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vx::stress {

// Only differences of this value are used, so the clock's epoch does not matter.
std::int64_t OperationLog::SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

OperationLog::Slot& OperationLog::AddThread(std::string name) {
  return slots_.emplace_back(std::move(name));
}

void OperationLog::Run(Slot& slot, const char* name, const std::function<void()>& operation) {
  // Only the slot's own thread writes serial, so loading and then storing it cannot lose a count;
  // the slot's third operation gets serial 3.
  const std::uint64_t serial = slot.serial.load() + 1;
  slot.started = RunningTime();
  slot.serial = serial;
  slot.operation = name;  // last: the watchdog reads the rest once it sees a name
  std::string error;
  try {
    operation();
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "an exception of unknown type";
  }
  // Measured before operation is cleared, because Elapsed returns zero once it is null.
  const std::chrono::nanoseconds took = Elapsed(slot);
  slot.operation = nullptr;

  // Counted whether or not the operation threw; an error is keyed as "name: message".
  ++slot.counts[name];
  if (!error.empty()) ++slot.errors[std::string(name) + ": " + error];
  // One the watchdog saw over the limit is listed even when leaving out the
  // time its dump stood the process still brings it under.
  if (took < kSlow && slot.watched.load() != serial) return;
  const std::lock_guard guard(slot.mutex);
  // Moving seen out and resetting it gives this entry the stacks taken while it ran and keeps them
  // from the next operation; the serial lets a later AttachStacks find the entry.
  slot.slow.push_back({name, slot.thread, std::chrono::duration<double, std::milli>(took).count(),
                       serial, std::exchange(slot.seen, {})});
}

std::chrono::nanoseconds OperationLog::Elapsed(const Slot& slot) const {
  if (slot.operation.load() == nullptr) return std::chrono::nanoseconds(0);
  // The clamp keeps a start read just before a concurrent write from giving a negative duration.
  return std::chrono::nanoseconds(std::max<std::int64_t>(0, RunningTime() - slot.started.load()));
}

std::int64_t OperationLog::StoppedTime() const {
  while (true) {
    // An odd version means StopBegins or StopEnds is mid-write; an unchanged version after the two
    // reads means they belong together. For example, stopped 30 s and a stop that began 4 s ago
    // give 34 s.
    const std::uint64_t version = stop_version_.load();
    if (version % 2 != 0) continue;
    const std::int64_t stopped = stopped_.load();
    const std::int64_t began = stop_began_.load();
    if (stop_version_.load() == version) return stopped + (began != 0 ? now_() - began : 0);
  }
}

void OperationLog::StopBegins() {
  // The version stays odd while the stop fields change.
  ++stop_version_;
  stop_began_ = now_();
  ++stop_version_;
}

void OperationLog::StopEnds() {
  ++stop_version_;
  // For example, a stop that began at 1.2 s and ends at 7.3 s adds 6.1 s.
  stopped_ += now_() - stop_began_.load();
  stop_began_ = 0;
  ++stop_version_;
}

void OperationLog::AddSlow(Slot& slot, const char* name, std::chrono::nanoseconds took,
                           std::string stacks) {
  const std::lock_guard guard(slot.mutex);
  // Serial 0 is one that Run never uses, since serials start at 1, so AttachStacks cannot match
  // this entry.
  slot.slow.push_back({name, slot.thread, std::chrono::duration<double, std::milli>(took).count(),
                       0, std::move(stacks)});
}

void OperationLog::AttachStacks(Slot& slot, std::uint64_t serial, std::string stacks) {
  const std::lock_guard guard(slot.mutex);
  // The operation may have ended while the stacks were taken.
  for (SlowOperation& slow : slot.slow) {
    // Run has already filed the operation, so the stacks go onto its entry.
    if (slow.serial == serial) {
      slow.stacks = std::move(stacks);
      return;
    }
  }
  // The operation still runs, so Run files these stacks when it ends.
  slot.seen = std::move(stacks);
}

std::map<std::string, std::uint64_t> OperationLog::Counts() const {
  std::map<std::string, std::uint64_t> counts;
  for (const Slot& slot : slots_) {
    // Names and counts from every slot are merged by adding.
    for (const auto& [name, count] : slot.counts) counts[name] += count;
  }
  return counts;
}

std::map<std::string, std::uint64_t> OperationLog::Errors() const {
  std::map<std::string, std::uint64_t> errors;
  for (const Slot& slot : slots_) {
    for (const auto& [error, count] : slot.errors) errors[error] += count;
  }
  return errors;
}

std::vector<OperationLog::SlowOperation> OperationLog::SlowOperations() {
  std::vector<SlowOperation> slow;
  for (Slot& slot : slots_) {
    // Each slot's mutex is taken in turn, never two at once.
    const std::lock_guard guard(slot.mutex);
    slow.insert(slow.end(), slot.slow.begin(), slot.slow.end());
  }
  return slow;
}

bool OperationLog::AnyFailingOperation() {
  const std::vector<SlowOperation> slow = SlowOperations();
  return std::any_of(slow.begin(), slow.end(), [](const SlowOperation& operation) {
    // Only listed operations are compared, so an operation counts as failing only if it was also
    // slow or watched and reached kFailing (10000 ms).
    return operation.milliseconds >= std::chrono::duration<double, std::milli>(kFailing).count();
  });
}

}  // namespace vx::stress

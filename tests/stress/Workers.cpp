/*
 * Starts kCount worker threads at construction. Each draws component operations at random from its
 * own seed and records them in its own slot of the operation log, until destruction ends and joins
 * the threads. Pause, Idle and Resume let the run hold every worker still around a health check.
 */
#include "stress/Workers.h"

#include <pthread.h>

#include <chrono>
#include <string>

namespace vx::stress {

Workers::Workers(OperationLog& log, const ComponentOperations& operations, std::uint64_t seed)
    : log_(log), operations_(operations) {
  std::vector<OperationLog::Slot*> slots;
  // All the slots are registered before any thread starts, so every worker's slot exists before
  // its first operation.
  for (int i = 1; i <= kCount; ++i) slots.push_back(&log.AddThread("worker" + std::to_string(i)));
  for (int i = 0; i < kCount; ++i) {
    threads_.emplace_back([this, slot = slots[static_cast<std::size_t>(i)], seed, i] {
      // The seeds are seed + 1, seed + 2 and so on, so the workers' sequences differ while a run
      // with the same seed repeats them.
      Work(*slot, seed + static_cast<std::uint64_t>(i) + 1);
    });
    pthread_setname_np(threads_.back().native_handle(),
                       ("vx.worker" + std::to_string(i + 1)).c_str());
  }
}

Workers::~Workers() {
  {
    const std::lock_guard guard(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void Workers::Pause() {
  paused_ = true;
}

bool Workers::Idle() {
  return waiting_ == kCount;
}

void Workers::Resume() {
  {
    const std::lock_guard guard(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

void Workers::Work(OperationLog::Slot& slot, std::uint64_t seed) {
  Random random(seed);
  while (!ending_) {
    // A paused worker counts itself in waiting_ while it sleeps, and Idle is true once all kCount
    // are counted. After each wake the loop checks ending_ again.
    if (paused_) {
      std::unique_lock guard(mutex_);
      ++waiting_;
      changed_.wait(guard, [this] { return !paused_ || ending_; });
      --waiting_;
      continue;
    }
    operations_.RunOne(random, log_, slot);
    // A little air between operations, sometimes none.
    std::this_thread::sleep_for(std::chrono::microseconds(Between(random, 0, 3000)));
  }
}

}  // namespace vx::stress

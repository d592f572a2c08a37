#pragma once
// The worker threads of a stress run: each runs one random component
// operation after another (ComponentOperations.h) while the run lets them,
// and waits, idle, between two operations while it is paused.
//
// Threads: the workers; Pause, Resume and Idle from the user-interface
// thread. Between two operations a worker only reads the pause flag: the
// workers take no lock in common while they run, which would order their
// operations and hide data races from ThreadSanitizer; mutex_ serves the
// waits of a pause.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "stress/ComponentOperations.h"
#include "stress/OperationLog.h"

namespace vx::stress {

class Workers {
 public:
  static constexpr int kCount = 3;

  // Starts the threads, paused; each gets a slot in `log` and a generator seeded from `seed`.
  Workers(OperationLog& log, const ComponentOperations& operations, std::uint64_t seed);
  // Ends the threads once their operations in progress are done.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Asks the workers to wait after their operation in progress.
  void Pause();
  // Every worker waits.
  bool Idle();
  void Resume();

 private:
  void Work(OperationLog::Slot& slot, std::uint64_t seed);

  OperationLog& log_;
  const ComponentOperations& operations_;
  std::mutex mutex_;
  std::condition_variable changed_;  // paused_ or ending_ changed
  std::atomic<bool> paused_{true};   // set without mutex_, cleared under it
  std::atomic<bool> ending_{false};  // set under mutex_
  std::atomic<int> waiting_{0};      // workers waiting in a pause
  std::vector<std::thread> threads_;
};

}  // namespace vx::stress

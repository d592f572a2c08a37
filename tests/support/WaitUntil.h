#pragma once
// Waiting for what another thread does, without a timing assertion: the wait
// is generous and only turns a hang into a failure.

#include <chrono>
#include <functional>
#include <thread>

namespace vx::testing_support {

// True once `condition` holds; false when it still does not after 5 s.
inline bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vx::testing_support

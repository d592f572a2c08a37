#pragma once
// A fresh virtual wave backend installed for the time of a test, and a wait
// for what other threads do.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/wave/VirtualWaveBackend.h"
#include "platform/wave/WaveDevices.h"

namespace vx::testing_support {

class ScopedVirtualWave {
 public:
  ScopedVirtualWave() { wave::InstallWaveBackend(backend_); }
  ~ScopedVirtualWave() { wave::InstallWaveBackend(nullptr); }
  ScopedVirtualWave(const ScopedVirtualWave&) = delete;
  ScopedVirtualWave& operator=(const ScopedVirtualWave&) = delete;

  wave::VirtualWaveBackend& operator*() const { return *backend_; }
  wave::VirtualWaveBackend* operator->() const { return backend_.get(); }

 private:
  const std::shared_ptr<wave::VirtualWaveBackend> backend_ =
      std::make_shared<wave::VirtualWaveBackend>();
};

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

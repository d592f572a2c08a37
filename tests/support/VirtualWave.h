/*
 * Installs a newly made virtual wave backend for the object's lifetime and installs null on
 * destruction, so any backend installed before is not restored; * and -> reach that backend so a
 * test can drive it.
 */
#pragma once
// A fresh virtual wave backend installed for the time of a test.

#include <memory>

#include "platform/wave/VirtualWaveBackend.h"
#include "platform/wave/WaveDevices.h"
#include "support/WaitUntil.h"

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

}  // namespace vx::testing_support

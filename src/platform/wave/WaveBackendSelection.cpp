#include "platform/wave/WaveBackendSelection.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "platform/wave/AlsaWaveBackend.h"
#include "platform/wave/VirtualWaveBackend.h"
#include "platform/wave/WaveDevices.h"

namespace vx::wave {

void InstallWaveBackendFromEnvironment() {
  const char* chosen = std::getenv(std::string(kWaveBackendVariable).c_str());
  if (chosen == nullptr || std::string_view(chosen) != "virtual") {
    InstallAlsaWaveBackend();
    return;
  }
  auto backend = std::make_shared<VirtualWaveBackend>();
  backend->SetDevices(WaveDirection::Capture, {"Virtual input"});
  backend->SetDevices(WaveDirection::Playback, {"Virtual output"});
  backend->SetSignal([](std::uint64_t frame, std::uint32_t) {
    constexpr double kStep = 2 * std::numbers::pi * 1000 / 44100;
    return static_cast<std::int32_t>(std::lround(8000 * std::sin(kStep * (frame % 44100))));
  });
  backend->SetRecording(false);
  backend->SetRealTime(true);
  InstallWaveBackend(std::move(backend));
}

}  // namespace vx::wave

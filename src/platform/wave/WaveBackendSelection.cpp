/*
 * Picks the wave backend when the program starts. It uses ALSA unless the variable named by
 * kWaveBackendVariable is exactly "virtual"; then it installs a paced virtual backend with one
 * device each way, a precomputed tone and recording off.
 */
#include "platform/wave/WaveBackendSelection.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/wave/AlsaWaveBackend.h"
#include "platform/wave/VirtualWaveBackend.h"
#include "platform/wave/WaveDevices.h"

namespace vx::wave {

void InstallWaveBackendFromEnvironment() {
  const char* chosen = std::getenv(std::string(kWaveBackendVariable).c_str());
  // An unset variable or any other value, including an empty one, means ALSA.
  if (chosen == nullptr || std::string_view(chosen) != "virtual") {
    InstallAlsaWaveBackend();
    return;
  }
  auto backend = std::make_shared<VirtualWaveBackend>();
  backend->SetDevices(WaveDirection::Capture, {"Virtual input"});
  backend->SetDevices(WaveDirection::Playback, {"Virtual output"});
  // One second of the tone, worked out once: the capture pacer repeats it.
  constexpr std::uint64_t kPeriod = 44100;
  // 1000 cycles over 44100 frames is a whole number of cycles, so the repeated period joins
  // without a jump.
  std::vector<std::int32_t> tone(kPeriod);
  for (std::uint64_t frame = 0; frame < kPeriod; ++frame) {
    constexpr double kStep = 2 * std::numbers::pi * 1000 / kPeriod;
    // Peak amplitude 8000, rounded to the nearest integer.
    tone[frame] = static_cast<std::int32_t>(std::lround(8000 * std::sin(kStep * frame)));
  }
  backend->SetPeriodicSignal(std::move(tone));
  // With recording off, a long run does not keep growing the log and the played bytes.
  backend->SetRecording(false);
  backend->SetRealTime(true);
  InstallWaveBackend(std::move(backend));
}

}  // namespace vx::wave

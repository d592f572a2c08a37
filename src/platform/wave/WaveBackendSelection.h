#pragma once
// Which wave backend the program runs on. ALSA, unless the environment
// variable VX_WAVE_BACKEND is "virtual": then the virtual backend, paced in
// real time, with one capture device "Virtual input" that records a 1 kHz tone
// (at 44100 Hz) and one playback device "Virtual output" — for whole-program
// tests and machines without sound.

#include <string_view>

namespace vx::wave {

inline constexpr std::string_view kWaveBackendVariable = "VX_WAVE_BACKEND";

void InstallWaveBackendFromEnvironment();

}  // namespace vx::wave

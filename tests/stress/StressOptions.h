#pragma once
// The stress program's command line:
//   vx_stress [--seconds N] [--backend virtual|alsa] [--seed S] [--slow-file on|off]
// Without the slow file (PlannedReads.h) the user's operations never choose
// it and the health check leaves out its step.

#include <chrono>
#include <cstdint>
#include <string>

#include "stress/SoundDevices.h"

namespace vx::stress {

struct StressOptions {
  std::chrono::seconds duration{60};  // of the random operations, health checks included
  Backend backend = Backend::Virtual;
  std::uint64_t seed = 0;  // a random one unless given
  bool slowFile = true;
};

inline constexpr const char* kUsage =
    "usage: vx_stress [--seconds N] [--backend virtual|alsa] [--seed S] [--slow-file on|off]\n";

// Throws std::invalid_argument saying what is wrong.
StressOptions ParseOptions(int argc, char** argv);
std::string BackendName(Backend backend);

}  // namespace vx::stress

#pragma once
// The main of the benchmarks that run components: the program's start-up
// (vector library with the resize table, dataflow registrations) around the
// benchmark run, without sound devices.

#include <benchmark/benchmark.h>

#include <functional>

#include "app/startup/ProgramStartUp.h"

namespace vx::bench {

// Runs `run` inside the start-up; answers 0.
inline int StartedUp(const std::function<void()>& run) {
  return app::RunStartedUp(app::SoundDevices::None, [&] {
    run();
    return 0;
  });
}

// The plain benchmark run inside the start-up.
inline int RunStartedUp(int argc, char** argv) {
  return StartedUp([&] {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  });
}

}  // namespace vx::bench

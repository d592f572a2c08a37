#pragma once
// The program's start-up and shutdown, shared by the program and the test
// runner so that both run on the same bindings: the vector library with the
// resize entries, the dataflow core's registrations at their places in it,
// and, for the program, the system's sound devices. The user interface (the Qt
// application, the main-thread executor, the window) is the program's own
// and comes inside `run`.

#include <functional>

namespace vx::app {

enum class SoundDevices {
  System,  // the program: ALSA, or the virtual devices on request
  None,    // tests: each installs the virtual devices it needs
};

// Starts up, runs `run` and shuts down in the reverse order (also when `run`
// throws); answers what `run` answers. Once per process, on its first thread.
int RunStartedUp(SoundDevices devices, const std::function<int()>& run);

}  // namespace vx::app

#pragma once
// The wave backend of the program: ALSA. The default device is ALSA's
// "default" PCM (which reaches PipeWire or PulseAudio on a desktop); the
// numbered devices are the PCMs ALSA lists for the direction, named by their
// ALSA names ("sysdefault:CARD=PCH", "hw:CARD=PCH,DEV=0", …), "default" and
// "null" left out. Each open stream runs one thread that moves the samples
// between the queued buffers and ALSA.

#include <memory>

#include "platform/wave/WaveBackend.h"

namespace vx::wave {

std::shared_ptr<IWaveBackend> CreateAlsaWaveBackend();
// Installs the ALSA backend as the process's backend; the program calls it at start-up.
void InstallAlsaWaveBackend();

}  // namespace vx::wave

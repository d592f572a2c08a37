#pragma once
// The wave backend of the program: ALSA. The default device is ALSA's
// "default" PCM (which reaches PipeWire or PulseAudio on a desktop); the
// numbered devices are the PCMs ALSA lists for the direction, "default" and
// "null" left out, each named by its description ("HDA Intel PCH, ALC892
// Analog"; a description that repeats gets the ALSA name added) while the
// backend opens it by its ALSA name. Raw "hw:" devices are opened through
// the plug layer, which converts a format the card lacks.
//
// Each open stream runs one thread that moves the samples between the queued
// buffers and a ring buffer of about 30 ms, so a playback buffer counts as done
// close to when it sounds. Overruns and underruns are recovered; a device
// that is lost (ENODEV, EIO, a failed recovery) is handed back as
// WaveBackend.h says. ALSA's own error messages are silenced.

#include <memory>

#include "platform/wave/WaveBackend.h"

namespace vx::wave {

class AlsaWaveBackend : public IWaveBackend {
 public:
  // Test seams.
  // The ring buffer of the most recently opened stream, in microseconds.
  virtual unsigned LastBufferTime() = 0;
  // The next transfer of an open stream fails with `error` (a negative errno,
  // such as −ENODEV) instead of moving samples.
  virtual void FailNextTransfer(int error) = 0;
  // The next recovery from an overrun, underrun or suspend fails.
  virtual void FailNextRecovery() = 0;
};

std::shared_ptr<AlsaWaveBackend> CreateAlsaWaveBackend();
// Installs the ALSA backend as the process's backend.
void InstallAlsaWaveBackend();

}  // namespace vx::wave

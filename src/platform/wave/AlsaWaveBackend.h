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
// close to when it sounds. Overruns and underruns are recovered, silently: a
// recovered one is no failure. A device that is lost (ENODEV, EIO, a failed
// prepare, start or recovery) is handed back as WaveBackend.h says.
//
// Every failure of an ALSA call (listing, opening, setting the parameters,
// a lost device) is kept as the backend's last error and written as one line
// to the diagnostic channel (platform/rtl/Diagnostics.h), naming the device,
// the call and ALSA's text; the result codes the front end sees stay those of
// the wave-device layer. ALSA's own messages never go to stderr: those it
// gives during the failing work are kept with the failure instead.
//
// Threads: any thread calls the backend; each open stream has its own thread
// (see AlsaStream for its locks). LastError may be read from any thread.

#include <memory>
#include <string>

#include "platform/wave/WaveBackend.h"

namespace vx::wave {

// A failed ALSA call and ALSA's words for it.
struct AlsaError {
  WaveDirection direction = WaveDirection::Capture;
  std::string device;    // the ALSA name opened ("default", "plughw:1,0"); empty when listing
  std::string call;      // the ALSA function that failed ("snd_pcm_open"); empty: none
  int code = 0;          // its answer, a negative errno
  std::string text;      // snd_strerror(code)
  std::string messages;  // ALSA's own messages during the failing work ("; " between), if any
};

class AlsaWaveBackend : public IWaveBackend {
 public:
  // The last failure of an ALSA call in this backend or its streams.
  virtual AlsaError LastError() = 0;

  // Test seams.
  // The ring buffer of the most recently opened stream, in microseconds.
  virtual unsigned LastBufferTime() = 0;
  // The next transfer of an open stream fails with `error` (a negative errno,
  // such as −ENODEV) instead of moving samples.
  virtual void FailNextTransfer(int error) = 0;
  // The next recovery from an overrun, underrun or suspend fails as it does
  // when the device went away meanwhile: with −ENODEV.
  virtual void FailNextRecovery() = 0;
};

std::shared_ptr<AlsaWaveBackend> CreateAlsaWaveBackend();
// Installs the ALSA backend as the process's backend.
void InstallAlsaWaveBackend();

}  // namespace vx::wave

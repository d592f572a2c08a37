#pragma once
// The main window's mixer for benchmarks: 44100 Hz, 2 channels of 16 bits,
// output buffers of 1024 samples.

#include "audio/ALAudioMixer.h"
#include "platform/runtime/Component.h"

namespace vx::bench {

inline runtime::ComponentPtr<TALAudioMixer> MainWindowMixer() {
  runtime::ComponentPtr<TALAudioMixer> mixer(runtime::NewComponent<TALAudioMixer>(nullptr));
  TALOptionalAudioFormat& format = mixer->AudioFormat();
  format.SetSampleRate(44100);
  format.SetChannels(2);
  format.SetBits(16);
  format.SetBufferSize(1024);
  format.SetEnabled(true);
  return mixer;
}

}  // namespace vx::bench

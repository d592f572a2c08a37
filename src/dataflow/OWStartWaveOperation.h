#pragma once
// The start of an audio stream: the sample rate of the stream and the 40-byte
// format of the buffers that follow, and whether the stream starts paused.

#include "dataflow/ALWaveFormat.h"
#include "dataflow/SLStreamOperations.h"

namespace vx {

class TOWStartWaveOperation : public TOWStartSampleRateOperation {
 public:
  // Create: `waveFormat`'s rate and its 40 bytes; without a record the default
  // stream: 11024 Hz (not 11025), 2 channels of 16 bits, mask 3.
  TOWStartWaveOperation(const TALWaveFormatExtensible* waveFormat, bool paused);
  // CreateWave: the rate `bufferRate` (not the record's); the plain record's 18
  // bytes made extensible (tag 0xFFFE, cbSize 22, valid bits = container bits,
  // the default mask of its channels, PCM); without a record the default stream.
  TOWStartWaveOperation(float bufferRate, const TWaveFormatEx* waveFormat, bool paused);

  const TALWaveFormatExtensible WaveFormat;
  const bool Paused;

  // The default stream's format.
  static TALWaveFormatExtensible DefaultWaveFormat();
};

}  // namespace vx

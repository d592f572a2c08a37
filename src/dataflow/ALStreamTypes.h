#pragma once
// The audio stream type: links of it carry audio buffers (TALAudioBuffer),
// started by a TOWStartWaveOperation.

#include "dataflow/SLStreamTypes.h"

namespace vx {

inline constexpr TOWStreamType IOWALAudioStream{
    "IOWALAudioStream", Guid::Parse("{1D5BD085-492E-4979-8F76-9C97D5C3C5B6}"), &IOWSLChannelStream};

// Registers the audio stream type with the pin library, with the signal
// streams' dispatch callback, and the converters from audio to integer, real
// and byte streams; part of the dataflow start-up.
void RegisterALStreamTypes();

}  // namespace vx

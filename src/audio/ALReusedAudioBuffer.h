#pragma once
// An audio buffer that its holder fills anew for each output buffer of a
// stream (the mixer's mix and scratch, an input pin's stretch source), so that
// a steady stream allocates nothing per buffer. It is made again when the
// format or size asked for changes, and whenever anyone else still holds it or
// shares its storage (a receiver that kept what was sent): what left the
// holder is never overwritten.
//
// Not locked: the holder uses it under its own lock.

#include <cstdint>

#include "dataflow/ALAudioBuffer.h"

namespace vx {

class TALReusedAudioBuffer {
 public:
  // A private buffer as TALAudioBuffer::CreateSizeEx makes it, its samples
  // undefined (they may be those of the last use).
  TALAudioBuffer& Get(std::uint32_t rate, std::uint32_t bits, std::uint32_t channels,
                      std::uint32_t size, TALSpeakers speakers);
  // The buffer of the last Get, to send; null before the first.
  const IPtr<TALAudioBuffer>& Buffer() const { return FBuffer; }
  // Lets the buffer go (the stream ended).
  void Reset() { FBuffer = nullptr; }

 private:
  struct Shape {
    std::uint32_t rate, bits, channels, size;
    TALSpeakers speakers;
    bool operator==(const Shape&) const = default;
  };

  IPtr<TALAudioBuffer> FBuffer;
  Shape FShape{};  // what FBuffer was made for
};

}  // namespace vx

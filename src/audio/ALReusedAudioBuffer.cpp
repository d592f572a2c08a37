#include "audio/ALReusedAudioBuffer.h"

namespace vx {

TALAudioBuffer& TALReusedAudioBuffer::Get(std::uint32_t rate, std::uint32_t bits,
                                          std::uint32_t channels, std::uint32_t size,
                                          TALSpeakers speakers) {
  const Shape shape{rate, bits, channels, size, speakers};
  // Only this holder counts the buffer, and only the buffer counts its
  // storage: nobody else can take a new hold meanwhile.
  const bool heldElsewhere =
      FBuffer && (FBuffer->RefCount() != 1 || FBuffer->DataContainer()->CountTransports() != 1);
  if (!FBuffer || heldElsewhere || shape != FShape) {
    FBuffer = TALAudioBuffer::CreateSizeEx(rate, bits, channels, size, speakers);
    FShape = shape;
  }
  return *FBuffer;
}

}  // namespace vx

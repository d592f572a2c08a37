/*
 * Each converter turns a supplied audio buffer into one output buffer: channel 0 as integers or as
 * reals, or the buffer's data interface wrapped in a block buffer.
 */
#include "dataflow/ALOWAudioFormatConverters.h"

#include "dataflow/SLBlockBuffer.h"

namespace vx {

IPtr<ISLData> TOWAudioToIntFormatConverter::Convert(TALAudioBuffer& buffer) {
  return buffer.GetChannelIntegers(0);
}

IPtr<ISLData> TOWAudioToRealFormatConverter::Convert(TALAudioBuffer& buffer) {
  return buffer.GetChannelReals(0);
}

IPtr<ISLData> TOWAudioToBinaryFormatConverter::Convert(TALAudioBuffer& buffer) {
  return TSLBlockBuffer::CreateUniversal(buffer.GetDataIntf());
}

}  // namespace vx

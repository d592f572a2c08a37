#pragma once
// The converters that let an audio source feed a sink of integer, real or byte
// streams: each supplied audio buffer becomes one buffer of the output's kind;
// every other operation (starts, stops, pause, resume) passes unchanged, and
// what the sinks send back goes on upstream.

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWBufferFormatConverter.h"

namespace vx {

// The converter base for one kind of output pin: an audio sink pin as input.
template <class Output>
class TOWAudioFormatConverter : public TOWBufferFormatConverter<TALOWAudioSinkPin, Output> {
 public:
  using TOWBufferFormatConverter<TALOWAudioSinkPin, Output>::TOWBufferFormatConverter;

 protected:
  // What a supplied audio buffer becomes.
  virtual IPtr<ISLData> Convert(TALAudioBuffer& buffer) = 0;

 private:
  // A supplied object that is no audio buffer fails with EIntfCastError.
  IPtr<ISLData> ConvertBuffer(const IPtr<ISLData>& buffer) final {
    return Convert(*TALAudioBuffer::CreateUniversal(buffer));
  }
};

// Channel 0 as an integer buffer (8-bit samples less 127).
class TOWAudioToIntFormatConverter final : public TOWAudioFormatConverter<TSLOWIntegerSourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&IOWALAudioStream,
                                                               &IOWSLIntegerStream};
  using TOWAudioFormatConverter::TOWAudioFormatConverter;

 protected:
  IPtr<ISLData> Convert(TALAudioBuffer& buffer) override;
};

// Channel 0 as a real buffer of the raw sample values (8-bit samples less 127).
class TOWAudioToRealFormatConverter final : public TOWAudioFormatConverter<TSLOWRealSourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&IOWALAudioStream, &IOWSLRealStream};
  using TOWAudioFormatConverter::TOWAudioFormatConverter;

 protected:
  IPtr<ISLData> Convert(TALAudioBuffer& buffer) override;
};

// A block buffer holding a copy of the sample bytes, without the header.
class TOWAudioToBinaryFormatConverter final : public TOWAudioFormatConverter<TSLOWBinarySourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&IOWALAudioStream,
                                                               &IOWSLBinaryStream};
  using TOWAudioFormatConverter::TOWAudioFormatConverter;

 protected:
  IPtr<ISLData> Convert(TALAudioBuffer& buffer) override;
};

}  // namespace vx

#pragma once
// The converters between signal streams that the pin library inserts when a
// source and a sink share no stream type (OWFormatConverter.h): each supplied
// buffer becomes one buffer of the output's kind (OWBufferFormatConverter.h).
// Signal pins all take the universal stream, so two signal pins always share a
// type; these serve pins that list only their own buffer type.
//
// Converters of list values to buffers are in OWListFormatConverters.h.

#include "dataflow/OWBufferFormatConverter.h"
#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"

namespace vx {

// The bytes of a buffer of the `From` stream as a block buffer (SLBlockBuffer.h).
template <class Input, const TOWStreamType& From>
class TSLOWToBinaryFormatConverter final
    : public TOWBufferFormatConverter<Input, TSLOWBinarySourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&From, &IOWSLBinaryStream};
  using TOWBufferFormatConverter<Input, TSLOWBinarySourcePin>::TOWBufferFormatConverter;

 protected:
  IPtr<ISLData> ConvertBuffer(const IPtr<ISLData>& buffer) override {
    return TSLBlockBuffer::CreateUniversal(buffer);
  }
};

// 4 bytes per value.
using TSLOWIntToBinaryFormatConverter =
    TSLOWToBinaryFormatConverter<TSLOWIntegerSinkPin, IOWSLIntegerStream>;
// 8 bytes per value.
using TSLOWRealToBinaryFormatConverter =
    TSLOWToBinaryFormatConverter<TSLOWRealSinkPin, IOWSLRealStream>;
// 16 bytes per value.
using TSLOWComplexToBinaryFormatConverter =
    TSLOWToBinaryFormatConverter<TSLOWComplexSinkPin, IOWSLComplexStream>;

// A new real buffer of the same length, each integer converted unchanged.
class TSLOWIntToRealFormatConverter final
    : public TOWBufferFormatConverter<TSLOWIntegerSinkPin, TSLOWRealSourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&IOWSLIntegerStream,
                                                               &IOWSLRealStream};
  using TOWBufferFormatConverter::TOWBufferFormatConverter;

 protected:
  IPtr<ISLData> ConvertBuffer(const IPtr<ISLData>& buffer) override;
};

// A one-row matrix sharing the real buffer's storage.
class TSLOWRealToRealMatrixFormatConverter final
    : public TOWBufferFormatConverter<TSLOWRealSinkPin, TSLOWRealMatrixSourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&IOWSLRealStream,
                                                               &IOWSLRealMatrixStream};
  using TOWBufferFormatConverter::TOWBufferFormatConverter;

 protected:
  IPtr<ISLData> ConvertBuffer(const IPtr<ISLData>& buffer) override;
};

// Registers the seven signal converters with the pin library, in this order:
// integer, real and complex to bytes, integer to real, real to matrix, real
// list to real buffer, integer list to integer buffer. Part of the dataflow
// start-up, after the stream types.
void RegisterSLFormatConverters();

}  // namespace vx

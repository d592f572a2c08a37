#pragma once
// The converters from list values (OWListPins.h) to buffer streams, which the
// pin library inserts between a list source and a signal sink: each list
// becomes one buffer holding its values in order (an empty list an empty
// buffer). A list that comes with a new link is preceded by a
// TOWStartSampleRateOperation of rate 1, so the sink sees a stream start
// first; later lists give buffers only. What the sinks send back goes on
// upstream.

#include <cstdint>
#include <vector>

#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/pins/OWFormatConverter.h"
#include "platform/pins/OWListPins.h"

namespace vx {

template <class Input, class Buffer, class Output>
class TOWListFormatConverter : public TOWFormatConverter {
 public:
  explicit TOWListFormatConverter(runtime::TComponent* owner) : TOWFormatConverter(owner) {
    auto output = NewPin<Output>(this, LockPtr(), nullptr, UpstreamHandler());
    auto input = NewPin<Input>(this, LockPtr(),
                               [this](Input&, const std::vector<typename Buffer::TItem>& value,
                                      bool newLink) { DataChanged(value, newLink); });
    SetPins(std::move(input), std::move(output));
  }

 private:
  void DataChanged(const std::vector<typename Buffer::TItem>& value, bool newLink) {
    const IPtr<Buffer> buffer =
        Buffer::CreateData(value.data(), static_cast<std::uint32_t>(value.size()));
    auto& output = static_cast<Output&>(OutputPin());
    if (newLink) output.Notify(Make<TOWStartSampleRateOperation>(1));
    output.SubmitBuffer(buffer);
  }
};

class TOWRealListToRealBufferFormatConverter final
    : public TOWListFormatConverter<TOWRealListSinkPin, TSLRealBuffer, TSLOWRealSourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&IOWRealListStream,
                                                               &IOWSLRealStream};
  using TOWListFormatConverter::TOWListFormatConverter;
};

class TOWIntegerListToIntegerBufferFormatConverter final
    : public TOWListFormatConverter<TOWIntegerListSinkPin, TSLIntegerBuffer,
                                    TSLOWIntegerSourcePin> {
 public:
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&IOWIntegerListStream,
                                                               &IOWSLIntegerStream};
  using TOWListFormatConverter::TOWListFormatConverter;
};

}  // namespace vx

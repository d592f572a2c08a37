#pragma once
// The media buffer: a generic buffer over a media container (the base of the
// audio buffer), whose time stamp it shows through a small time-stamp object.
// The stamp lives in the container, so every buffer sharing the container
// reads and writes the same one, and a buffer that moves to a private copy
// (Write, Modify) takes a copy of the stamp along.

#include <cstdint>
#include <typeinfo>

#include "dataflow/MLSmartMediaBuffer.h"
#include "dataflow/SLGenericBuffer.h"

namespace vx {

class TMLMediaBuffer;
class TMLTimeStamp;
using IMLMediaBuffer = TMLMediaBuffer;
using IMLTimeStamp = TMLTimeStamp;

// The time stamp of one buffer, forwarded to the container the buffer holds at
// the moment of each call. It keeps its buffer alive.
class TMLTimeStamp final : public TInterfacedObject {
 public:
  explicit TMLTimeStamp(IPtr<TMLMediaBuffer> buffer) : FIntBuffer(std::move(buffer)) {}

  bool Available();
  void SetAvailable(bool available);
  std::int64_t BeginTime();
  void SetBeginTime(std::int64_t time);
  std::int64_t EndTime();
  void SetEndTime(std::int64_t time);

 private:
  TMLSmartMediaBuffer& Container();

  IPtr<TMLMediaBuffer> FIntBuffer;
};

class TMLMediaBuffer : public TSLGenericBuffer {
 public:
  // `byteSize` bytes over `container`, with copies of `other`'s custom items.
  TMLMediaBuffer(const IPtr<ISLData>& other, TMLSmartMediaBuffer* container, std::uint32_t byteSize)
      : TSLGenericBuffer(other, container, byteSize) {}
  // Shares `other`'s container, byte size and data pointer.
  TMLMediaBuffer(TSharedStorage share, TMLMediaBuffer& other) : TSLGenericBuffer(share, other) {}

  const std::type_info& BufferFamily() const override { return typeid(TMLMediaBuffer); }

  IPtr<IMLTimeStamp> TimeStamp() { return Make<TMLTimeStamp>(IPtr<TMLMediaBuffer>(this)); }
  // The container: media buffers take no other.
  TMLSmartMediaBuffer& MediaContainer() const {
    return *static_cast<TMLSmartMediaBuffer*>(DataContainer());
  }
};

}  // namespace vx

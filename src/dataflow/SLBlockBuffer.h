#pragma once
// The block buffer: raw bytes in one block of a shared memory container; the
// item count is the byte size. It serves as plain memory with a size (the WAV
// player's decoded data, the waterfall's pixel picture) and as the bytes of
// any other buffer on the byte stream type. Copies share the storage; a holder
// that changes the bytes first makes it its own (SLTypedBuffer.h).
//
// The arithmetic works on the bytes both buffers have and holds each result
// within 0 … 255.

#include <cstdint>

#include "dataflow/SLTypedBuffer.h"

namespace vx {

class TSLBlockBuffer;
using ISLBlockBuffer = TSLBlockBuffer;
using ISLBlockBufferAccess = ISLTypedBufferAccess<std::uint8_t>;
using TSLBlockBufferAccess = TSLTypedBufferAccess<TSLBlockBuffer, std::uint8_t>;

class TSLBlockBuffer : public TSLTypedBuffer<TSLBlockBuffer, std::uint8_t> {
 public:
  using TSLTypedBuffer::TSLTypedBuffer;

  // `size` bytes of `value`.
  static IPtr<TSLBlockBuffer> CreateValue(std::uint32_t size, std::uint8_t value);
  // Shares the storage of the block buffer behind `other`; any other buffer
  // gives a new block holding a copy of its GetByteSize bytes (an audio
  // buffer: its samples, without the format header). EIntfCastError when
  // `other` is not a buffer.
  static IPtr<TSLBlockBuffer> CreateUniversal(const IPtr<ISLData>& other);

  // this[i] op= right[i] for the bytes both have: sums and products held at
  // 255, differences at 0.
  void Add(TSLBlockBuffer& right);
  void Subtract(TSLBlockBuffer& right);
  void Multiply(TSLBlockBuffer& right);
  // Integer quotients. EDivByZero at the first zero byte of `right`; the bytes
  // before it are already divided.
  void Divide(TSLBlockBuffer& right);
  void SetValue(std::uint8_t value);
  void Zero();

  // Grows by `value`'s GetByteSize bytes, whatever its item type; nothing at
  // all when it has none. ERangeError when the sum exceeds 32 bits.
  void Append(TSLGenericBuffer& value);
  // Removes `length` bytes from `index` on: the buffer moves to a fresh block
  // holding the other bytes; the other holders of the old block keep it.
  // EAssertionFailed ("Echec de l'assertion"), with nothing changed, for a
  // range outside the buffer.
  void Remove(std::int32_t index, std::int32_t length);
  // Every byte equals `value` (true for an empty buffer).
  bool IsEqualToValue(std::uint8_t value);
};

}  // namespace vx

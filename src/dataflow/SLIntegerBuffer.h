#pragma once
// The integer buffer: signed 32-bit integers, 4 bytes each, item 0 first, in
// one block of a shared memory container. Integer streams carry it, the audio
// buffer hands out its channels as integer buffers and the waterfall accepts
// lines in it. Copies share the storage; a holder that changes the items first
// makes it its own (SLTypedBuffer.h).
//
// The operations take their pointers by the copy-on-write rule and work on N
// (this buffer's count) or "min" (the smaller of this buffer's and the other
// buffer's count) items. The saturating entries hold every result within
// −2147483648 … 2147483647; the shifts and the remainder work item by item.
// No operation traps: a zero divisor and −2147483648 ÷ −1 have defined results.

#include <cstdint>

#include "dataflow/SLTypedBuffer.h"

namespace vx {

class TSLIntegerBuffer;
using ISLIntegerBuffer = TSLIntegerBuffer;
using ISLIntegerBufferAccess = ISLTypedBufferAccess<std::int32_t>;
using TSLIntegerBufferAccess = TSLTypedBufferAccess<TSLIntegerBuffer, std::int32_t>;

class TSLIntegerBuffer : public TSLTypedBuffer<TSLIntegerBuffer, std::int32_t> {
 public:
  using TSLTypedBuffer::TSLTypedBuffer;

  // `count` items of `value`.
  static IPtr<TSLIntegerBuffer> CreateValue(std::int32_t value, std::uint32_t count);

  // this[i] op= right[i] for i < min, saturated.
  void Add(TSLIntegerBuffer& right);
  void Subtract(TSLIntegerBuffer& right);
  void Multiply(TSLIntegerBuffer& right);
  // Rounded to nearest, halves to even, saturated (−2147483648 ÷ −1 gives
  // 2147483647); a zero divisor gives 2147483647 for a positive dividend,
  // −2147483648 for a negative one and 0 for 0.
  void Divide(TSLIntegerBuffer& right);
  // this[i] = the remainder of the truncating division, with the sign of the
  // dividend (−2147483648 mod −1 is 0). EDivByZero at the first zero divisor;
  // the items before it are already changed.
  void ModBuffer(TSLIntegerBuffer& right);
  void AndBuffer(TSLIntegerBuffer& right);
  void OrBuffer(TSLIntegerBuffer& right);
  void XorBuffer(TSLIntegerBuffer& right);
  // this[i] shifted by (right[i] and 31) bits; RShift shifts zeros in (logical).
  void LShift(TSLIntegerBuffer& right);
  void RShift(TSLIntegerBuffer& right);

  void SetValue(std::int32_t value);
  // Every item op= value, saturated. AddValue(0) and MultiplyValue(1) do
  // nothing at all (not even the copy); SubtractValue always runs.
  void AddValue(std::int32_t value);
  void SubtractValue(std::int32_t value);
  void MultiplyValue(std::int32_t value);
  // Truncating quotients (−2147483648 ÷ −1 gives 2147483647); nothing at all
  // for 0 and 1. A shared buffer moves to fresh storage that receives the
  // quotients; the other holders keep the old items.
  void DivideValue(std::int32_t value);
  // The remainders of the truncating division. EDivByZero for 0 when there are items.
  void ModValue(std::int32_t value);
  // Nothing at all for the neutral values: AndValue(−1), OrValue(0), XorValue(0).
  void AndValue(std::int32_t value);
  void OrValue(std::int32_t value);
  void XorValue(std::int32_t value);
  // Shifted by `value` bits as the shift entries do it: a count above 31
  // leaves 0 (left) or the sign (right, arithmetic), a negative count changes
  // nothing; nothing at all for 0.
  void LShiftValue(std::int32_t value);
  void RShiftValue(std::int32_t value);
  void Zero();

  // Σ right[i] × this[i] over min items, held within the 32-bit range; 0 for none.
  std::int32_t Dot(TSLIntegerBuffer& right);
  // Every item equals `value` (true for an empty buffer).
  bool IsEqualToValue(std::int32_t value);
  // The extremes; 0 for an empty buffer.
  std::int32_t GetMinValue();
  std::int32_t GetMaxValue();
};

}  // namespace vx

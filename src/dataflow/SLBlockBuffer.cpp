/*
 * Implements the block buffer's byte operations on top of the shared steps in SLBufferOperations.h
 * and the dispatcher's byte entries. A destination is taken through Modify when its old bytes feed
 * the result, and through Write when it is wholly overwritten. Either way, copy-on-write gives
 * this buffer its own storage before any byte changes. Append and Remove change the size and copy
 * the surviving bytes themselves.
 */
#include "dataflow/SLBlockBuffer.h"

#include <algorithm>
#include <limits>

#include "dataflow/SLBufferOperations.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/integer/IntegerRows.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

namespace dispatch = SLBasicDispatcher;
using namespace buffer_operations;

// The entry takes a signed count; a block stays within 2^31 − 1 bytes, so the cast keeps the
// value.
void CopyBytes(const std::uint8_t* source, std::uint8_t* target, std::uint32_t count) {
  dispatch::ippsCopy_8u(source, target, static_cast<std::int32_t>(count));
}

}  // namespace

IPtr<TSLBlockBuffer> TSLBlockBuffer::CreateValue(std::uint32_t size, std::uint8_t value) {
  IPtr<TSLBlockBuffer> buffer = CreateSize(size);
  buffer->SetValue(value);
  return buffer;
}

IPtr<TSLBlockBuffer> TSLBlockBuffer::CreateUniversal(const IPtr<ISLData>& other) {
  // An empty `other` leaves `object` null, so both casts fail and the call ends in EIntfCastError.
  TSLData* object = other ? other->GetInstance() : nullptr;
  if (auto* block = dynamic_cast<TSLBlockBuffer*>(object)) return CreateEx(*block);
  auto* buffer = dynamic_cast<TSLGenericBuffer*>(object);
  if (buffer == nullptr) throw EIntfCastError();
  return CreateData(buffer->ByteRead(), buffer->GetByteSize());
}

void TSLBlockBuffer::Add(TSLBlockBuffer& right) {
  CombineWith(*this, right, dispatch::ippsAdd_8u_ISfs, 0);
}

void TSLBlockBuffer::Subtract(TSLBlockBuffer& right) {
  CombineWith(*this, right, dispatch::ippsSub_8u_ISfs, 0);
}

void TSLBlockBuffer::Multiply(TSLBlockBuffer& right) {
  CombineWith(*this, right, dispatch::ippsMul_8u_ISfs, 0);
}

void TSLBlockBuffer::Divide(TSLBlockBuffer& right) {
  CombineItemByItem(*this, right, [](std::uint8_t dividend, std::uint8_t divisor) {
    if (divisor == 0) throw EDivByZero();
    return static_cast<std::uint8_t>(dividend / divisor);
  });
}

void TSLBlockBuffer::SetValue(std::uint8_t value) {
  dispatch::ippsSet_8u(value, Write(), CountOf(*this));
}

void TSLBlockBuffer::Zero() {
  dispatch::ippsZero_8u(Write(), CountOf(*this));
}

void TSLBlockBuffer::Append(TSLGenericBuffer& value) {
  const std::uint32_t added = value.GetByteSize();
  // Nothing to add: Write would move a shared block to undefined storage.
  if (added == 0) return;
  const std::uint32_t size = GetSize();
  // The sum is formed in 64 bits, so it cannot wrap before the check: 4294967000 bytes plus 500 is
  // refused here.
  if (std::uint64_t{size} + added > std::numeric_limits<std::uint32_t>::max()) {
    throw ERangeError(Format("Buffer size out of range: %u + %u bytes", size, added));
  }
  const IPtr<TSLGenericBuffer> source(&value);  // `value` may be this buffer
  Resize(size + added, true);
  CopyBytes(source->ByteRead(), Write() + size, added);
}

void TSLBlockBuffer::Remove(std::int32_t index, std::int32_t length) {
  const std::uint32_t size = GetSize();
  // The range is checked before anything is copied or resized, so a refused call leaves the buffer
  // as it was.
  Assert(index >= 0 && length >= 0 && std::int64_t{index} + length <= std::int64_t{size});
  const auto first = static_cast<std::uint32_t>(index);
  const std::uint32_t end = first + static_cast<std::uint32_t>(length);
  // `kept` shares the old block and keeps it alive, so the surviving bytes can still be read after
  // Resize moves this buffer to fresh storage.
  const IPtr<TSLBlockBuffer> kept = CreateEx(*this);
  Resize(size - static_cast<std::uint32_t>(length), false);
  if (first > 0) CopyBytes(kept->Read(), Write(), first);
  // Size 10, index 2, length 3: end is 5 and the new size 7; bytes 0–1 are copied first, then
  // bytes 5–9 go to positions 2–6. The guards skip the empty head or tail copy.
  if (end < size) CopyBytes(kept->Read() + end, Write() + first, size - end);
}

bool TSLBlockBuffer::IsEqualToValue(std::uint8_t value) {
  const std::uint8_t* bytes = Read();
  return std::all_of(bytes, bytes + GetSize(),
                     [value](std::uint8_t byte) { return byte == value; });
}

}  // namespace vx

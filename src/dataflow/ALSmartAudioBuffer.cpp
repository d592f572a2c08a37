/*
 * Owns the audio container's one block. Every constructor gets the block from Allocate, and the
 * destructor hands it back to AlignedFree. The copying constructor and Clone duplicate a container
 * in full or header only, while CopyFrom overwrites an existing block from any smart buffer.
 */
#include "dataflow/ALSmartAudioBuffer.h"

#include <algorithm>
#include <limits>

#include "dataflow/ALWaveFormat.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/memory/MemoryKernels.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

void CopyBytes(const void* source, void* destination, std::uint32_t count) {
  SLBasicDispatcher::ippsCopy_8u(static_cast<const std::uint8_t*>(source),
                                 static_cast<std::uint8_t*>(destination),
                                 static_cast<std::int32_t>(count));
}

// A 32-byte aligned block of `size` bytes; nil for 0. EOutOfMemory when it cannot be had.
void* Allocate(std::uint32_t size) {
  // A size of 0 gives no block and throws nothing, so an empty buffer has a nil FDataPtr.
  if (size == 0) return nullptr;
  // A size above the int32 range cannot be passed to AlignedAlloc, so it takes the same
  // EOutOfMemory path as a failed allocation.
  void* block = size <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
                    ? AlignedAlloc(static_cast<std::int32_t>(size))
                    : nullptr;
  if (block == nullptr) throw EOutOfMemory();
  return block;
}

}  // namespace

TALSmartAudioBuffer::TALSmartAudioBuffer(std::uint32_t size)
    : FDataPtr(Allocate(size)), FSize(size) {}

TALSmartAudioBuffer::TALSmartAudioBuffer(const void* data, std::uint32_t size)
    : TALSmartAudioBuffer(size) {
  if (data != nullptr) CopyBytes(data, FDataPtr, size);
}

TALSmartAudioBuffer::TALSmartAudioBuffer(TALSmartAudioBuffer& other, bool preserve)
    : TMLSmartMediaBuffer(other, preserve), FDataPtr(Allocate(other.FSize)), FSize(other.FSize) {
  // Without preserve, only min(size, 40) bytes are copied: a 4000-byte buffer keeps its header,
  // and its samples are left uncleared.
  const std::uint32_t kept =
      preserve ? FSize : std::min<std::uint32_t>(FSize, sizeof(TALWaveFormatExtensible));
  CopyBytes(other.FDataPtr, FDataPtr, kept);
}

TALSmartAudioBuffer::~TALSmartAudioBuffer() {
  AlignedFree(FDataPtr);
}

void TALSmartAudioBuffer::CopyFrom(TSLSmartBuffer& other) {
  CopyBytes(other.GetData(), FDataPtr, std::min(FSize, other.GetSize()));
}

TSLSmartBuffer* TALSmartAudioBuffer::Clone(bool preserve) {
  return new TALSmartAudioBuffer(*this, preserve);
}

}  // namespace vx

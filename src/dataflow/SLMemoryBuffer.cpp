/*
 * Implements memory buffers over one heap block held by a TSLSmartMemoryBuffer container. Every
 * constructor ends in the one that caches the container's block in FDataPtr, and
 * DataContainerChanged refreshes that cache after a container switch. ByteSizeOf guards all byte
 * counts against 32-bit overflow. Resize decides between keeping the block and switching to a new
 * one.
 */
#include "dataflow/SLMemoryBuffer.h"

#include <limits>

#include "platform/rtl/Exceptions.h"

namespace vx {

// ---- TSLMemoryBuffer ----

TSLMemoryBuffer::TSLMemoryBuffer(std::uint32_t size)
    : TSLMemoryBuffer(nullptr, new TSLSmartMemoryBuffer(size), size) {}

TSLMemoryBuffer::TSLMemoryBuffer(const IPtr<ISLData>& other, TSLSmartMemoryBuffer* container,
                                 std::uint32_t byteSize)
    : TSLGenericBuffer(other, container, byteSize) {
  FDataPtr = static_cast<std::uint8_t*>(container->GetRawData());
}

// The copy gets the same container and byte size, so both buffers see the same bytes.
TSLMemoryBuffer::TSLMemoryBuffer(TSharedStorage, TSLMemoryBuffer& other)
    : TSLMemoryBuffer(other.GetDataIntf(), other.MemoryBuffer(), other.FByteSize) {}

TSLMemoryBuffer& TSLMemoryBuffer::MemoryBufferBehind(const IPtr<ISLData>& data) {
  return static_cast<TSLMemoryBuffer&>(BufferBehind(data, typeid(TSLMemoryBuffer)));
}

std::uint32_t TSLMemoryBuffer::ByteSizeOf(std::uint32_t count, std::uint32_t itemSize) {
  // The product is taken in 64 bits. For example, 1073741824 items of 8 bytes make 8589934592,
  // which is over the limit; 32-bit arithmetic would wrap that to 0.
  const std::uint64_t bytes = std::uint64_t{count} * itemSize;
  if (bytes > std::numeric_limits<std::uint32_t>::max()) {
    throw ERangeError(Format("Buffer size out of range: %u items of %u bytes", count, itemSize));
  }
  return static_cast<std::uint32_t>(bytes);
}

IPtr<ISLData> TSLMemoryBuffer::MakeCopy() {
  return Make<TSLMemoryBuffer>(kSharedStorage, *this);
}

// size counts items here, so 10 items of 4 bytes ask for a 40-byte block.
TSLSmartMemoryBuffer* TSLMemoryBuffer::CreateDataContainer(std::uint32_t size) {
  return new TSLSmartMemoryBuffer(ByteSizeOf(size, GetItemSize()));
}

TSLSmartMemoryBuffer* TSLMemoryBuffer::MemoryBuffer() const {
  // Only memory containers reach a memory buffer: the constructors take them,
  // and Assign accepts only buffers of the memory family.
  return static_cast<TSLSmartMemoryBuffer*>(DataContainer());
}

void TSLMemoryBuffer::DataContainerChanged() {
  FDataPtr = static_cast<std::uint8_t*>(MemoryBuffer()->GetRawData());
}

// ---- TSLLinearMemoryBuffer ----

bool TSLLinearMemoryBuffer::Resize(std::uint32_t size, bool preserveData) {
  const std::uint32_t itemSize = GetItemSize();
  // Computed first, so ERangeError comes before any change. For size 0, the block logic is skipped
  // and only the byte size becomes 0.
  const std::uint32_t byteSize = ByteSizeOf(size, itemSize);
  if (size != 0) {
    const std::uint32_t current = GetSize();
    if (size == current) return false;
    TSLSmartMemoryBuffer* container = MemoryBuffer();
    // For example, a 400-byte block with 4-byte items serves any count up to 100 for a sole owner.
    const bool blockServes =
        preserveData &&
        (size < current || (container->SingleOwner() && size <= container->GetSize() / itemSize));
    if (!blockServes) {
      TSLSmartMemoryBuffer* fresh = CreateDataContainer(size);
      if (preserveData) fresh->CopyFrom(*container);
      SwitchContainer(fresh);
    }
  }
  FByteSize = byteSize;
  Changed();
  return true;
}

}  // namespace vx

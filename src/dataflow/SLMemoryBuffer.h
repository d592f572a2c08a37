#pragma once
// The memory buffers: generic buffers over one plain heap block
// (TSLSmartMemoryBuffer), with an item size. The data pointer always equals the
// current container's block. The byte size is at most the block's size and may
// be less (after a shrinking Resize); the item count is the byte size divided
// by the item size.
//
// TSLLinearMemoryBuffer adds Resize, for buffers whose items lie in one run.

#include <cstdint>
#include <typeinfo>

#include "dataflow/SLGenericBuffer.h"
#include "dataflow/SLSmartBuffer.h"

namespace vx {

class TSLMemoryBuffer : public TSLGenericBuffer {
 public:
  // CreateSize: `size` items (bytes here) over a new container, contents undefined.
  explicit TSLMemoryBuffer(std::uint32_t size = 0);
  // Create: `byteSize` bytes over `container`, with copies of `other`'s custom items.
  TSLMemoryBuffer(const IPtr<ISLData>& other, TSLSmartMemoryBuffer* container,
                  std::uint32_t byteSize);
  // CreateEx: shares `other`'s container and byte size, with copies of its custom items.
  TSLMemoryBuffer(TSharedStorage, TSLMemoryBuffer& other);

  // The memory buffer behind `data`: EIntfCastError when there is none.
  static TSLMemoryBuffer& MemoryBufferBehind(const IPtr<ISLData>& data);
  // The bytes of `count` items of `itemSize` bytes: ERangeError beyond 32 bits.
  static std::uint32_t ByteSizeOf(std::uint32_t count, std::uint32_t itemSize);

  IPtr<ISLData> MakeCopy() override;
  const std::type_info& BufferFamily() const override { return typeid(TSLMemoryBuffer); }

  virtual std::uint32_t GetItemSize() { return 1; }
  // A new container for `size` items: ERangeError when their bytes exceed 32
  // bits, EOutOfMemory when the block cannot be had.
  virtual TSLSmartMemoryBuffer* CreateDataContainer(std::uint32_t size);

  // The container (pBuffer).
  TSLSmartMemoryBuffer* MemoryBuffer() const;

 protected:
  void DataContainerChanged() override;
};

// ISLLinearDataBuffer: only this class chain implements it.
class TSLLinearMemoryBuffer;
using ISLLinearDataBuffer = TSLLinearMemoryBuffer;

class TSLLinearMemoryBuffer : public TSLMemoryBuffer {
 public:
  using TSLMemoryBuffer::TSLMemoryBuffer;

  // Changes the item count to `size` and answers whether anything changed:
  //   0                               byte size 0; the container stays, also when shared;
  //   the current count               nothing;
  //   smaller, keeping the data       byte size only; the block stays, also when shared;
  //   keeping the data, single owner,
  //   within the block's capacity     byte size only: items cut off earlier show again;
  //   otherwise                       a new block, holding a copy of the whole old block
  //                                   when keeping the data, undefined contents otherwise.
  // Every change notifies the listeners once. ERangeError (beyond 32 bits) and
  // EOutOfMemory come before any change.
  virtual bool Resize(std::uint32_t size, bool preserveData);
};

}  // namespace vx

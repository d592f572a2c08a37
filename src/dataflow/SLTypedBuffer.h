#pragma once
// The typed layer of the memory buffers: items of one type, sizeof(Item) bytes
// each, in the container's block. It gives every typed buffer its
// constructors, copies, item pointers, item access, typed access objects,
// typed range copies and comparison, so a typed buffer class adds only its own
// operations:
//
//   class TSLIntegerBuffer : public TSLTypedBuffer<TSLIntegerBuffer, std::int32_t> {
//    public:
//     using TSLTypedBuffer::TSLTypedBuffer;
//     ...
//   };
//
// Derived is the buffer class itself; Base is TSLLinearMemoryBuffer, or
// TSLMemoryBuffer for a buffer whose length Resize does not change.
//
// Item pointers follow the copy-on-write rule of the generic buffer: Read never
// copies (only read through it); Write moves a shared buffer to fresh storage
// whose contents are undefined (use it when every item will be overwritten);
// Modify moves a shared buffer to a private copy of the items.

#include <cstdint>
#include <type_traits>

#include "dataflow/SLDataBufferAccess.h"
#include "dataflow/SLMemoryBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

template <class Derived, class Item, class Base = TSLLinearMemoryBuffer>
class TSLTypedBuffer : public Base {
  static_assert(std::is_base_of_v<TSLMemoryBuffer, Base>);

 public:
  using TItem = Item;
  using TAccess = TSLTypedBufferAccess<Derived, Item>;

  // Create: an empty buffer.
  TSLTypedBuffer() : TSLTypedBuffer(0u) {}
  // CreateSize: `count` items, contents undefined. ERangeError when their
  // bytes exceed 32 bits, EOutOfMemory when they cannot be had.
  explicit TSLTypedBuffer(std::uint32_t count)
      : Base(nullptr, new TSLSmartMemoryBuffer(TSLMemoryBuffer::ByteSizeOf(count, sizeof(Item))),
             static_cast<std::uint32_t>(count * sizeof(Item))) {}
  // Shares `other`'s storage and byte size, with copies of its custom items.
  TSLTypedBuffer(TSharedStorage share, TSLMemoryBuffer& other) : Base(share, other) {}

  static IPtr<Derived> CreateSize(std::uint32_t count) { return Make<Derived>(count); }
  // `count` items copied from `data`; a null `data` leaves them undefined.
  static IPtr<Derived> CreateData(const Item* data, std::uint32_t count) {
    IPtr<Derived> buffer = CreateSize(count);
    if (data != nullptr && count > 0) {
      SLBasicDispatcher::ippsCopy_8u(reinterpret_cast<const std::uint8_t*>(data),
                                     buffer->ByteWrite(),
                                     static_cast<std::int32_t>(buffer->GetByteSize()));
    }
    return buffer;
  }
  // CreateEx, CreateCopy: a buffer sharing `other`'s storage.
  static IPtr<Derived> CreateEx(Derived& other) { return Make<Derived>(kSharedStorage, other); }
  static IPtr<Derived> CreateCopy(const IPtr<Derived>& other) { return CreateEx(*other); }
  // A buffer sharing the storage of whatever memory buffer is behind `other`,
  // with its byte size: its bytes taken as items, no copy. EIntfCastError when
  // `other` is no memory buffer.
  static IPtr<Derived> CreateUniversal(const IPtr<ISLData>& other) {
    return Make<Derived>(kSharedStorage, TSLMemoryBuffer::MemoryBufferBehind(other));
  }

  IPtr<ISLData> MakeCopy() override { return CreateEx(Self()); }
  std::uint32_t GetItemSize() override { return sizeof(Item); }
  std::uint32_t GetSize() override { return this->GetByteSize() / sizeof(Item); }

  const Item* Read() { return reinterpret_cast<const Item*>(this->ByteRead()); }
  Item* Write() { return reinterpret_cast<Item*>(this->ByteWrite()); }
  Item* Modify() { return reinterpret_cast<Item*>(this->ByteModify()); }
  // The typed access for `mode` (SLDataBufferAccess.h).
  IPtr<ISLTypedBufferAccess<Item>> Data(TBufferAccessModes mode) {
    return Make<TAccess>(IPtr<Derived>(&Self()), mode);
  }

  // Item `index`, read without copying. ERangeError outside the items.
  Item GetItem(std::int32_t index) {
    CheckIndex(index);
    return Read()[index];
  }
  // Makes the storage private first (keeping the items, also when the index
  // then proves bad), then sets item `index`. ERangeError outside the items.
  void SetItem(std::int32_t index, Item value) {
    this->Unique(true);
    CheckIndex(index);
    Modify()[index] = value;
  }

  // Into a buffer of the same class counts items, into any other buffer bytes.
  void CopyRange(std::uint32_t index, TSLGenericBuffer& dest, std::uint32_t destIndex,
                 std::uint32_t count) override {
    if (dynamic_cast<Derived*>(&dest) == nullptr) {
      Base::CopyRange(index, dest, destIndex, count);
      return;
    }
    TSLGenericBuffer::CheckRange(index, count, GetSize());
    TSLGenericBuffer::CheckRange(destIndex, count, dest.GetSize());
    Base::CopyRange(index * sizeof(Item), dest, destIndex * sizeof(Item), count * sizeof(Item));
  }
  // False for a buffer of another class; otherwise equal sizes and bytes.
  bool IsEqual(TSLGenericBuffer& other) override {
    return dynamic_cast<Derived*>(&other) != nullptr && Base::IsEqual(other);
  }

 protected:
  Derived& Self() { return static_cast<Derived&>(*this); }

 private:
  void CheckIndex(std::int32_t index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= GetSize()) {
      throw ERangeError(Format("Index out of range = %u", static_cast<unsigned>(index)));
    }
  }
};

}  // namespace vx

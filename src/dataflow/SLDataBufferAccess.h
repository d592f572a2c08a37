#pragma once
// Access objects: a buffer hands one out for one access mode. It answers the
// buffer's sizes and, on every request, the pointer that the mode's
// copy-on-write rule gives:
//   Read and Write together  the buffer's Modify: a shared buffer first moves to a private copy;
//   Write alone              the buffer's Write: a shared buffer first moves to fresh storage
//                            whose contents are undefined;
//   Read alone, or no mode   the buffer's Read: never copies.
// The first request under a writing mode makes the storage private; later ones
// return the current address. Sizes are read at each call, so they follow a
// Resize made after the access object was made. An access object holds a
// counted reference to its buffer: it keeps the buffer alive while it is used.

#include <cstdint>
#include <utility>

#include "dataflow/SLSmartBuffer.h"
#include "platform/rtl/Interfaces.h"

namespace vx {

class TSLGenericBuffer;

class ISLDataBufferAccess : public virtual IInterface {
 public:
  // In a mode without Write the bytes may be shared with other buffers: only read them.
  virtual std::uint8_t* GetBytes() = 0;
  virtual std::uint32_t GetByteSize() = 0;
};

class ISLBasicBufferAccess : public virtual ISLDataBufferAccess {
 public:
  // The item count.
  virtual std::uint32_t GetSize() = 0;
};

// The access to the items of a typed buffer.
template <class Item>
class ISLTypedBufferAccess : public virtual ISLBasicBufferAccess {
 public:
  // In a mode without Write the items may be shared with other buffers: only read them.
  virtual Item* GetData() = 0;
};

// What an access mode stands for.
enum class TBufferAccessKind { Read, Write, Modify };

constexpr TBufferAccessKind AccessKindOf(TBufferAccessModes mode) {
  if (!mode.Contains(TBufferAccessMode::Write)) return TBufferAccessKind::Read;
  return mode.Contains(TBufferAccessMode::Read) ? TBufferAccessKind::Modify
                                                : TBufferAccessKind::Write;
}

// The byte access of any buffer (ByteData).
class TSLDataBufferAccess : public TInterfacedObject, public virtual ISLBasicBufferAccess {
 public:
  TSLDataBufferAccess(IPtr<TSLGenericBuffer> owner, TBufferAccessModes mode);
  ~TSLDataBufferAccess() override;

  std::uint8_t* GetBytes() override;
  std::uint32_t GetByteSize() override;
  std::uint32_t GetSize() override;

 protected:
  TBufferAccessKind Kind() const { return FKind; }

 private:
  IPtr<TSLGenericBuffer> FOwner;
  TBufferAccessKind FKind;
};

// The typed access of a buffer class that answers Read (a const pointer), Write
// and Modify with pointers to its items of type Item (Data).
template <class Buffer, class Item, class Interface = ISLTypedBufferAccess<Item>>
class TSLTypedBufferAccess : public TSLDataBufferAccess, public virtual Interface {
 public:
  TSLTypedBufferAccess(IPtr<Buffer> owner, TBufferAccessModes mode)
      : TSLDataBufferAccess(owner, mode), FTypedOwner(std::move(owner)) {}

  Item* GetData() override {
    switch (Kind()) {
      case TBufferAccessKind::Modify:
        return FTypedOwner->Modify();
      case TBufferAccessKind::Write:
        return FTypedOwner->Write();
      case TBufferAccessKind::Read:
        break;
    }
    return const_cast<Item*>(FTypedOwner->Read());
  }

 protected:
  Buffer& Owner() const { return *FTypedOwner; }

 private:
  IPtr<Buffer> FTypedOwner;
};

}  // namespace vx

/*
 * Implements the byte access object: it keeps a counted reference to its buffer and, on each call,
 * asks the buffer for its sizes or for the pointer its access kind calls for.
 */
#include "dataflow/SLDataBufferAccess.h"

#include "dataflow/SLGenericBuffer.h"

namespace vx {

TSLDataBufferAccess::TSLDataBufferAccess(IPtr<TSLGenericBuffer> owner, TBufferAccessModes mode)
    : FOwner(std::move(owner)), FKind(AccessKindOf(mode)) {}

TSLDataBufferAccess::~TSLDataBufferAccess() = default;

std::uint8_t* TSLDataBufferAccess::GetBytes() {
  switch (FKind) {
    case TBufferAccessKind::Modify:
      return FOwner->ByteModify();
    case TBufferAccessKind::Write:
      return FOwner->ByteWrite();
    case TBufferAccessKind::Read:
      break;
  }
  // The const_cast only fits the shared bytes to the common pointer type; nothing may be written
  // through it.
  return const_cast<std::uint8_t*>(FOwner->ByteRead());
}

std::uint32_t TSLDataBufferAccess::GetByteSize() {
  return FOwner->GetByteSize();
}

std::uint32_t TSLDataBufferAccess::GetSize() {
  return FOwner->GetSize();
}

}  // namespace vx

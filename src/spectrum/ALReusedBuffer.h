#pragma once
// Buffers a component fills again and again (a channel's samples, a spectrum
// line) are kept between uses and taken again when nobody else holds them:
// a buffer still held downstream is never reused, and one whose storage is
// still shared moves to fresh storage when written (copy-on-write).

#include <cstdint>

#include "dataflow/SLRealBuffer.h"

namespace vx {

// `held` when this is its only holder and it has `size` items; else a new
// buffer of `size` items, which `held` keeps from now on. Its values are to be
// written, not read.
inline IPtr<TSLRealBuffer> ReusedOrNew(IPtr<TSLRealBuffer>& held, std::uint32_t size) {
  if (!held || held->RefCount() != 1 || held->GetSize() != size)
    held = TSLRealBuffer::CreateSize(size);
  return held;
}

}  // namespace vx

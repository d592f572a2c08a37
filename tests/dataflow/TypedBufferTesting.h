#pragma once
// Helpers of the typed buffer tests: any typed buffer made from literal items,
// its items as a vector, and whether two buffers share their storage.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dataflow/SLTypedBuffer.h"

namespace vx::testing_buffers {

template <class Buffer>
IPtr<Buffer> Of(std::initializer_list<typename Buffer::TItem> items) {
  return Buffer::CreateData(items.begin(), static_cast<std::uint32_t>(items.size()));
}

template <class Buffer>
std::vector<typename Buffer::TItem> ItemsIn(Buffer& buffer) {
  const auto* items = buffer.Read();
  return std::vector<typename Buffer::TItem>(items, items + buffer.GetSize());
}

inline bool Shared(TSLGenericBuffer& a, TSLGenericBuffer& b) {
  return a.DataContainer() == b.DataContainer();
}

}  // namespace vx::testing_buffers

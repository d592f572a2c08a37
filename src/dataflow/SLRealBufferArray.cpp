/*
 * Computes how many doubles a block of `count` buffers of `length` items holds, raising
 * ERangeError before the byte size of that block could pass 32 bits.
 */
#include "dataflow/SLRealBufferArray.h"

#include <limits>

#include "platform/rtl/Exceptions.h"

namespace vx {

std::uint32_t ArrayItemCount(std::int64_t count, std::int64_t length) {
  constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMaxItems = std::numeric_limits<std::uint32_t>::max() / sizeof(double);
  // Dividing instead of multiplying keeps the check itself from overflowing: a length of 1000
  // allows at most 536870 buffers.
  if (count < 0 || length < 0 || count > kMaxCount || length > kMaxCount ||
      (length != 0 && count > kMaxItems / length)) {
    throw ERangeError(Format("Buffer array size out of range: %lld buffers of %lld items",
                             static_cast<long long>(count), static_cast<long long>(length)));
  }
  return static_cast<std::uint32_t>(count * length);
}

}  // namespace vx

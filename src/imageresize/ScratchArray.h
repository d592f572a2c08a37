#pragma once
// Scratch memory of one resize call: a 32-byte aligned array from the process
// heap, given back when the call ends, on success and failure alike.

#include <cstdint>
#include <limits>
#include <type_traits>

#include "vectormath/memory/MemoryKernels.h"

namespace vx::vm {

template <class T>
class ScratchArray {
  static_assert(std::is_trivial_v<T>, "scratch elements are used uninitialised");

 public:
  // Empty when count is below 1, when the array would exceed 2^31 - 1 bytes or
  // when the heap cannot supply it.
  explicit ScratchArray(std::int64_t count) {
    constexpr std::int64_t kMostElements = std::numeric_limits<std::int32_t>::max() / sizeof(T);
    if (count >= 1 && count <= kMostElements)
      data_ = static_cast<T*>(AlignedAlloc(static_cast<std::int32_t>(count * sizeof(T))));
  }
  ~ScratchArray() { AlignedFree(data_); }
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  T* get() const { return data_; }

 private:
  T* data_ = nullptr;
};

}  // namespace vx::vm

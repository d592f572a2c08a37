#pragma once
// The checks that open nearly every vector entry: each required pointer
// non-nil (-8), then the length at least 1 (-6). A pointer that may be nil is
// not passed here.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm::detail {

template <class... Pointees>
constexpr VectorStatus CheckVector(std::int32_t len, const Pointees*... pointers) {
  if (((pointers == nullptr) || ...)) return kStsNullPtrErr;
  return len < 1 ? kStsSizeErr : kStsOk;
}

}  // namespace vx::vm::detail

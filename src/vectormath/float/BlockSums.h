#pragma once
// The two running sums over a vector's blocks of four, whose order of
// accumulation fixes the last bit of the sums and means built on them.

#include <cstdint>

#include "vectormath/float/Extended.h"

namespace vx::vm::detail {

// A takes elements 0 and 2 of each block, B elements 1 and 3. `end` is the
// first element after the blocks.
struct BlockSums {
  Extended a = 0;
  Extended b = 0;
  std::int32_t end = 0;
};

template <class T>
BlockSums SumBlocksOfFour(const T* p, std::int32_t len) {
  BlockSums sums;
  for (; len - sums.end >= 4; sums.end += 4) {
    const T* x = p + sums.end;
    sums.a += x[0];
    sums.b += x[1];
    sums.a += x[2];
    sums.b += x[3];
  }
  return sums;
}

// A + B formed right after the blocks, then the remaining elements added to it
// in index order.
template <class T>
Extended SumWithRestAfterBlocks(const T* p, std::int32_t len) {
  const BlockSums sums = SumBlocksOfFour(p, len);
  Extended sum = sums.a + sums.b;
  for (std::int32_t i = sums.end; i < len; ++i) sum += p[i];
  return sum;
}

}  // namespace vx::vm::detail

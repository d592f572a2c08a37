#pragma once
// Heap blocks kept for reuse. The audio chain makes and drops buffers of the
// same few sizes on every tick, most of them freed on another thread than the
// one that made them; taking such a block back from here spares the heap's
// arena locks and its consolidation work on every tick. Blocks of other sizes
// go back to the heap, and so do the oldest kept ones when the room is full.

#include <cstddef>

namespace vx::vm {

// A block of exactly `size` bytes that RecycleBlock kept, or nullptr.
void* TakeRecycledBlock(std::size_t size);
// Keeps `block` of `size` bytes for TakeRecycledBlock. Answers the block the
// caller frees: `block` itself when its size is not kept, a kept block it took
// the place of, or nullptr.
void* RecycleBlock(void* block, std::size_t size);

}  // namespace vx::vm

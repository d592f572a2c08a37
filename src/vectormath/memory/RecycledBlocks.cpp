#include "vectormath/memory/RecycledBlocks.h"

#include <array>
#include <mutex>
#include <utility>

namespace vx::vm {

namespace {

// Buffers of a tick are a few kilobytes; larger blocks are rare enough for the heap.
constexpr std::size_t kSmallest = 512;
constexpr std::size_t kLargest = 256 * 1024;
// Enough for the buffers in flight between the chain's threads, at most 8 MB.
constexpr std::size_t kSlots = 32;

struct Slot {
  void* block = nullptr;
  std::size_t size = 0;
};

struct Shelf {
  std::mutex mutex;
  std::array<Slot, kSlots> slots;
  std::size_t oldest = 0;  // the slot a full shelf gives up next
};

// Never destroyed: blocks are freed until the very end of the process.
Shelf& TheShelf() {
  static Shelf* const shelf = new Shelf;
  return *shelf;
}

bool Kept(std::size_t size) {
  return size >= kSmallest && size <= kLargest;
}

}  // namespace

void* TakeRecycledBlock(std::size_t size) {
  if (!Kept(size)) return nullptr;
  Shelf& shelf = TheShelf();
  const std::lock_guard guard(shelf.mutex);
  for (Slot& slot : shelf.slots) {
    if (slot.block != nullptr && slot.size == size) return std::exchange(slot.block, nullptr);
  }
  return nullptr;
}

void* RecycleBlock(void* block, std::size_t size) {
  if (!Kept(size)) return block;
  Shelf& shelf = TheShelf();
  const std::lock_guard guard(shelf.mutex);
  for (Slot& slot : shelf.slots) {
    if (slot.block == nullptr) {
      slot = {block, size};
      return nullptr;
    }
  }
  // Full: sizes no longer asked for (a transform's order changed) leave in turn.
  Slot& given = shelf.slots[shelf.oldest];
  shelf.oldest = (shelf.oldest + 1) % kSlots;
  return std::exchange(given, Slot{block, size}).block;
}

}  // namespace vx::vm

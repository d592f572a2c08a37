// The shelf of heap blocks kept for reuse is shared by the whole process, so
// these tests use sizes nothing else asks for and make no claim on what other
// blocks the shelf holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "vectormath/memory/RecycledBlocks.h"

namespace vx::vm {
namespace {

TEST(RecycledBlocks, AKeptBlockComesBackForItsOwnSizeOnly) {
  void* block = std::malloc(1001);
  std::free(RecycleBlock(block, 1001));
  EXPECT_EQ(TakeRecycledBlock(1002), nullptr);
  EXPECT_EQ(TakeRecycledBlock(1001), block);
  EXPECT_EQ(TakeRecycledBlock(1001), nullptr);  // taken once
  std::free(block);
}

TEST(RecycledBlocks, SmallAndLargeBlocksGoBackToTheHeap) {
  for (const std::size_t size : {std::size_t{100}, std::size_t{300000}}) {
    void* block = std::malloc(size);
    EXPECT_EQ(RecycleBlock(block, size), block) << size;
    EXPECT_EQ(TakeRecycledBlock(size), nullptr) << size;
    std::free(block);
  }
}

// More blocks than the shelf has room for: each is either handed back to be
// freed or taken again, exactly once.
TEST(RecycledBlocks, AFullShelfHandsBackEveryBlockItGivesUp) {
  constexpr std::size_t kFirst = 2001;
  constexpr int kBlocks = 40;
  std::map<void*, int> seen;
  std::vector<void*> ours;
  for (int i = 0; i < kBlocks; ++i) {
    void* block = std::malloc(kFirst + i);
    ours.push_back(block);
    if (void* given = RecycleBlock(block, kFirst + i)) ++seen[given];
  }
  int handedBack = 0;
  for (void* block : ours) handedBack += seen.count(block) ? 1 : 0;
  EXPECT_GE(handedBack, 1);
  for (int i = 0; i < kBlocks; ++i) {
    if (void* taken = TakeRecycledBlock(kFirst + i)) ++seen[taken];
  }
  for (void* block : ours) EXPECT_EQ(seen[block], 1);
  for (const auto& [block, count] : seen) std::free(block);
}

}  // namespace
}  // namespace vx::vm

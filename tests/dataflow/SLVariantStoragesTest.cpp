#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "BufferTesting.h"
#include "dataflow/SLVariantStorages.h"

namespace vx {
namespace {

using testing_buffers::ItemsOf;

// `count` items counting up from `first`.
IPtr<TSLRealBuffer> Ramp(std::uint32_t count, double first = 0) {
  const IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateSize(count);
  std::iota(buffer->Write(), buffer->Write() + count, first);
  return buffer;
}

std::vector<double> RampItems(std::uint32_t count, double first) {
  std::vector<double> items(count);
  std::iota(items.begin(), items.end(), first);
  return items;
}

TEST(SLBufferQueue, PopTakesAcrossBuffersAndKeepsTheRestOfTheLastOneTouched) {
  TSLBufferQueue<TSLRealBuffer> queue;
  queue.Push(Ramp(1000, 0));
  queue.Push(Ramp(1000, 1000));
  const IPtr<TSLRealBuffer> target = TSLRealBuffer::CreateSize(1024);
  ASSERT_TRUE(queue.Pop(*target));
  EXPECT_EQ(ItemsOf(*target), RampItems(1024, 0));
  EXPECT_EQ(queue.GetExtractOffset(), 24u);
  EXPECT_EQ(queue.GetCollectedSamples(), 976u);
  EXPECT_EQ(queue.GetCount(), 1);

  const IPtr<TSLRealBuffer> rest = TSLRealBuffer::CreateSize(976);
  ASSERT_TRUE(queue.Pop(*rest));
  EXPECT_EQ(ItemsOf(*rest), RampItems(976, 1024));
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_EQ(queue.GetExtractOffset(), 0u);
}

TEST(SLBufferQueue, PopOfMoreThanIsQueuedTakesNothing) {
  TSLBufferQueue<TSLRealBuffer> queue;
  queue.Push(Ramp(10, 0));
  const IPtr<TSLRealBuffer> target = TSLRealBuffer::CreateValue(-1, 11);
  EXPECT_FALSE(queue.Pop(*target));
  EXPECT_TRUE(target->IsEqualToValue(-1));
  EXPECT_EQ(queue.GetCollectedSamples(), 10u);
}

TEST(SLBufferQueue, KeepsAMillionItemsAndDropsTheOldestBufferOnePushBeyond) {
  TSLBufferQueue<TSLRealBuffer> queue;
  for (int i = 0; i < 1000; ++i) queue.Push(Ramp(1024, i * 1024.0));
  EXPECT_EQ(queue.GetCollectedSamples(), 1024000u);
  EXPECT_EQ(queue.GetCount(), 1000);
  queue.Push(Ramp(1024, 1000 * 1024.0));
  EXPECT_EQ(queue.GetCount(), 1000);
  EXPECT_EQ(queue.GetCollectedSamples(), 1024000u);
  const IPtr<TSLRealBuffer> first = TSLRealBuffer::CreateSize(1);
  ASSERT_TRUE(queue.Pop(*first));
  EXPECT_EQ(first->GetItem(0), 1024.0);  // the second buffer pushed is now the oldest
}

// A partly taken oldest buffer that is dropped leaves with its remaining
// items only, and the next buffer is read from its start: the count stays
// the number of items that can be taken, also when the next buffer is shorter
// than what was taken from the dropped one.
TEST(SLBufferQueue, DroppingAPartlyTakenBufferKeepsTheCountExact) {
  TSLBufferQueue<TSLRealBuffer> queue;
  queue.Push(Ramp(1024000, 0));
  const IPtr<TSLRealBuffer> head = TSLRealBuffer::CreateSize(500);
  ASSERT_TRUE(queue.Pop(*head));
  queue.Push(Ramp(100, -100));     // 1023600 queued: kept
  queue.Push(Ramp(600, 5000000));  // 1024200 queued: the rest of the first buffer goes
  EXPECT_EQ(queue.GetCount(), 2);
  EXPECT_EQ(queue.GetCollectedSamples(), 700u);
  const IPtr<TSLRealBuffer> all = TSLRealBuffer::CreateSize(700);
  ASSERT_TRUE(queue.Pop(*all));
  std::vector<double> expected = RampItems(100, -100);
  const std::vector<double> second = RampItems(600, 5000000);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(ItemsOf(*all), expected);
  EXPECT_EQ(queue.GetCollectedSamples(), 0u);
}

TEST(SLBufferQueue, FirstBufferAndClear) {
  TSLBufferQueue<TSLRealBuffer> queue;
  EXPECT_EQ(queue.GetFirstBufferSize(), 0u);
  EXPECT_EQ(queue.GetFirstBuffer(), nullptr);
  const IPtr<TSLRealBuffer> first = Ramp(30, 0);
  queue.Push(first);
  queue.Push(Ramp(20, 30));
  EXPECT_EQ(queue.GetFirstBufferSize(), 30u);
  EXPECT_EQ(queue.GetFirstBuffer(), first);  // handed out as queued, not copied
  EXPECT_EQ(queue.GetCollectedSamples(), 20u);
  const IPtr<TSLRealBuffer> some = TSLRealBuffer::CreateSize(5);
  ASSERT_TRUE(queue.Pop(*some));
  queue.Clear();
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_EQ(queue.GetCollectedSamples(), 0u);
  EXPECT_EQ(queue.GetExtractOffset(), 0u);
}

}  // namespace
}  // namespace vx

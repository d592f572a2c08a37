// Copy-on-write of real buffers raced from several threads: each thread holds
// its own buffer objects; only the containers are shared.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "dataflow/SLRealBuffer.h"

namespace vx {
namespace {

constexpr std::uint32_t kItems = 256;

bool AllItemsAre(TSLRealBuffer& buffer, double value) {
  const double* items = buffer.Read();
  return std::all_of(items, items + buffer.GetSize(),
                     [value](double item) { return item == value; });
}

TEST(RealBufferThreads, WritersOnSharedStorageEachGetTheirOwnAndAReaderKeepsTheOld) {
  IPtr<TSLRealBuffer> original = TSLRealBuffer::CreateValue(1, kItems);
  std::vector<IPtr<TSLRealBuffer>> writers;
  for (int i = 0; i < 3; ++i) writers.push_back(TSLRealBuffer::CreateEx(*original));
  IPtr<TSLRealBuffer> reader = TSLRealBuffer::CreateEx(*original);
  original.Reset();

  std::vector<std::thread> threads;
  std::vector<int> failures(writers.size() + 1, 0);
  for (std::size_t t = 0; t < writers.size(); ++t) {
    threads.emplace_back([&, t] {
      TSLRealBuffer& mine = *writers[t];
      for (int round = 0; round < 300; ++round) {
        const double marker = 1000.0 * static_cast<double>(t + 1) + round;
        // A copy that shares the storage; the write must move away from it.
        const IPtr<TSLRealBuffer> before = TSLRealBuffer::CreateEx(mine);
        const double previous = before->GetItem(0);
        double* items = mine.Modify();
        std::fill(items, items + kItems, marker);
        if (!AllItemsAre(mine, marker) || !AllItemsAre(*before, previous)) ++failures[t];
      }
    });
  }
  threads.emplace_back([&] {
    for (int round = 0; round < 300; ++round) {
      if (!AllItemsAre(*reader, 1)) ++failures.back();
    }
  });
  for (std::thread& thread : threads) thread.join();
  for (int failure : failures) EXPECT_EQ(failure, 0);
  EXPECT_TRUE(reader->DataContainer()->SingleOwner());
}

// A producer fills one buffer again and again and passes sharing copies to a
// consumer, which reads them while the producer already writes the next round.
TEST(RealBufferThreads, AReceiverReadsWhatWasSentWhileTheSenderWritesOn) {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<IPtr<TSLRealBuffer>> queue;
  constexpr int kRounds = 400;

  std::thread producer([&] {
    const IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateSize(kItems);
    for (int round = 0; round < kRounds; ++round) {
      buffer->SetValue(round);
      IPtr<TSLRealBuffer> sent = TSLRealBuffer::CreateEx(*buffer);
      std::lock_guard guard(mutex);
      queue.push_back(std::move(sent));
      ready.notify_one();
    }
  });
  int wrong = 0;
  for (int round = 0; round < kRounds; ++round) {
    IPtr<TSLRealBuffer> received;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return !queue.empty(); });
      received = std::move(queue.front());
      queue.pop_front();
    }
    const IPtr<TSLRealBuffer> wrapped = TSLRealBuffer::CreateUniversal(received);
    received.Reset();
    if (!AllItemsAre(*wrapped, round)) ++wrong;
  }
  producer.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vx

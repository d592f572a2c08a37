/*
 * Checks the queue behind a queued real sink pin: how queued items are stretched by nearest index
 * into an output buffer, what happens when nothing is needed or too little is queued, how sample
 * counts scale between rates, and how start and stop move the stream state. The fixture builds a
 * lock component, a pin on it and a reference to the pin's queue. Feed starts the queue, queues a
 * ramp 0, 1, 2 … and fixes how many items one output buffer needs; StretchLoadBuffer then takes
 * from that queue.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "audio/SLMultiInput.h"
#include "platform/runtime/LockComponent.h"

namespace vx {
namespace {

std::vector<double> ItemsOf(TSLRealBuffer& buffer) {
  return std::vector<double>(buffer.Read(), buffer.Read() + buffer.GetSize());
}

IPtr<TSLRealBuffer> Ramp(std::uint32_t count) {
  const IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateSize(count);
  std::iota(buffer->Write(), buffer->Write() + count, 0.0);
  return buffer;
}

class QueuedRealSinkPin : public testing::Test {
 protected:
  // Declared before the pin, which is built from this component and its lock; members are
  // initialised in declaration order.
  runtime::ComponentPtr<runtime::TLockComponent> owner{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TSLOWQueuedRealSinkPin> pin =
      NewPin<TSLOWQueuedRealSinkPin>(owner.get(), owner->LockPtr(), nullptr);
  // A reference into the pin, so it is declared after it and is valid only while the fixture's pin
  // lives.
  TSLOWQueuedPinImpl& queue = pin->Queue();

  // Queues `queued` items 0, 1, … and needs `needed` of them per output buffer.
  void Feed(std::uint32_t queued, std::uint32_t needed) {
    // With a count of 1 at rate 1.0, CalculateSampleCount yields 1 × needed / 1, so the queue
    // needs exactly `needed` items.
    queue.StartRate(needed);
    if (queued > 0) queue.AddBuffer(Ramp(queued));
    queue.CalculateSampleCount(1, 1.0f);
  }
};

TEST_F(QueuedRealSinkPin, StretchesByNearestIndexWithARatioOfNeededLessOneOverSize) {
  struct Case {
    std::uint32_t needed;
    std::uint32_t size;
    std::vector<double> expected;
  };
  // When the sizes differ, item i comes from position i × (needed − 1) / size, rounded: in the
  // first case i = 5 gives 15 / 8 = 1.875, so item 2. Equal sizes are copied as queued.
  const Case cases[] = {
      {4, 8, {0, 0, 1, 1, 2, 2, 2, 3}},  // p = 0, 0.375, … 2.625; Round(1.5) = 2
      {8, 4, {0, 2, 4, 5}},              // p = 0, 1.75, 3.5, 5.25
      {5, 5, {0, 1, 2, 3, 4}},           // as queued
      {3, 1, {0}},
  };
  for (const Case& c : cases) {
    Feed(c.needed, c.needed);
    // Filled with −1 so that any slot the stretch left unwritten would show in the comparison.
    const IPtr<TSLRealBuffer> target = TSLRealBuffer::CreateValue(-1, c.size);
    pin->StretchLoadBuffer(*target);
    EXPECT_EQ(ItemsOf(*target), c.expected) << c.needed << " to " << c.size;
    // Each stretch takes the whole queue, so the next case's Feed starts from an empty one.
    EXPECT_EQ(queue.GetCollectedSamples(), 0u);
  }
}

TEST_F(QueuedRealSinkPin, NothingNeededGivesSilenceAndTooLittleQueuedKeepsTheTarget) {
  Feed(10, 0);
  const IPtr<TSLRealBuffer> target = TSLRealBuffer::CreateValue(7, 4);
  pin->StretchLoadBuffer(*target);
  EXPECT_TRUE(target->IsEqualToValue(0));
  EXPECT_EQ(queue.GetCollectedSamples(), 10u);

  queue.ClearBuffers();
  Feed(3, 4);
  // Reset to 7 after the zeroing above, so that a target left untouched can be seen.
  target->SetValue(7);
  pin->StretchLoadBuffer(*target);  // same size: a plain take, which fails
  EXPECT_TRUE(target->IsEqualToValue(7));
  const IPtr<TSLRealBuffer> wider = TSLRealBuffer::CreateValue(7, 6);
  pin->StretchLoadBuffer(*wider);  // stretched from too little: silence, not stale memory
  EXPECT_TRUE(wider->IsEqualToValue(0));
  EXPECT_EQ(queue.GetCollectedSamples(), 3u);
}

TEST_F(QueuedRealSinkPin, SampleCountsFollowTheRateRatio) {
  // Counts scale by the started rate over the given one: 1024 × 100000 / 44100 = 2321.995… comes
  // out as 2322, and that count becomes the needed count.
  queue.StartRate(100000);
  EXPECT_EQ(queue.CalculateSampleCount(1024, 44100.0f), 2322u);  // 2321.995…
  EXPECT_EQ(queue.NeededSamples(), 2322u);
  EXPECT_EQ(queue.CalculateSampleCount(1024, 100000.0f), 1024u);
  queue.StartRate(44100);
  queue.AddBuffer(Ramp(700));
  queue.AddBuffer(Ramp(300));
  EXPECT_EQ(queue.GetSizeForRate(44100.0f), 1000u);
  EXPECT_EQ(queue.NeededSamples(), 1000u);
  // Only the first buffer of 700 items is converted: 700 × 44100 / 88200 = 350. At 22050 all 1000
  // items become 2000.
  EXPECT_EQ(queue.GetFirstBufferSizeForRate(88200.0f), 350u);
  EXPECT_TRUE(queue.IsReady());
  EXPECT_EQ(queue.GetSizeForRate(22050.0f), 2000u);
  EXPECT_FALSE(queue.IsReady());
  EXPECT_EQ(queue.CalculateSampleCount(1000, 44100.0f), 1000u);
  EXPECT_TRUE(queue.IsReady());
}

TEST_F(QueuedRealSinkPin, StreamStateFromStartToStop) {
  EXPECT_FALSE(queue.IsRunning());
  queue.PrepareStop();  // not running: no stop pending
  EXPECT_FALSE(queue.IsStopping());
  queue.StartRate(48000);
  EXPECT_TRUE(queue.IsRunning());
  EXPECT_EQ(queue.GetRate(), 48000);
  queue.AddBuffer(Ramp(10));
  queue.PrepareStop();
  EXPECT_TRUE(queue.IsStopping());

  queue.Stop();
  EXPECT_FALSE(queue.IsStopping());
  EXPECT_TRUE(queue.IsIgnored());
  EXPECT_TRUE(queue.IsDelayed());
  EXPECT_TRUE(queue.IsRunning());
  EXPECT_TRUE(queue.IsActive());
  EXPECT_EQ(queue.GetCollectedSamples(), 10u);  // a stop keeps what is queued

  // After StopFull and ClearStopping the stream is no longer running, the ignored and delayed
  // flags are off and the queue is empty.
  queue.StopFull();
  EXPECT_FALSE(queue.IsRunning());
  queue.ClearStopping();
  EXPECT_FALSE(queue.IsIgnored());
  EXPECT_FALSE(queue.IsDelayed());
  EXPECT_EQ(queue.GetCollectedSamples(), 0u);

  queue.StartRate(48000);
  EXPECT_TRUE(queue.IsStartReady());
  EXPECT_FALSE(queue.IsActive());  // not linked, not ignored
}

}  // namespace
}  // namespace vx

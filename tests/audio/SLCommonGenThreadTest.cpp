#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "StreamTesting.h"
#include "audio/SLRandomGen.h"
#include "dataflow/SLClockGen.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"

namespace vx {
namespace {

using testing_audio::Eventually;
using testing_audio::RealSink;

// Noise whose fill can be told to stop the stream, with its clock in view.
class TClockedGen : public TSLRandomGen {
 public:
  using TSLRandomGen::TSLRandomGen;
  std::atomic<bool> stopNow{false};

  // The interval of the own clock generator; 0 without one.
  std::int64_t ClockInterval() {
    const runtime::LockSection section = FLock->ReadLock();
    const auto* clock = dynamic_cast<const TSLClockGen*>(FClockGen.Get());
    return clock != nullptr ? clock->Interval() : 0;
  }

 protected:
  void FillBuffer(TSLRealBuffer& buffer, bool& send, bool& stop) override {
    TSLRandomGen::FillBuffer(buffer, send, stop);
    stop = stopNow;
  }
};

class OwnClock : public testing::Test {
 protected:
  OwnClock() { generator->OutputPin().Connect(sink.Pin()); }

  std::size_t BufferCount() const { return sink.Buffers().size(); }
  // Lets `ms` milliseconds pass and waits until `buffers` have arrived in all.
  void AdvanceTo(int ms, std::size_t buffers) {
    timer.Advance(ms);
    EXPECT_TRUE(Eventually([&] { return BufferCount() >= buffers; })) << buffers;
  }

  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  RealSink sink;
  runtime::ComponentPtr<TClockedGen> generator{runtime::NewComponent<TClockedGen>(nullptr)};
};

TEST_F(OwnClock, AnUnclaimedGeneratorPacesItselfOneBufferPer10_24Milliseconds) {
  generator->Start();
  const auto requests = sink.Received<TOWPumpRequestOperation>();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]->Pump, static_cast<const runtime::TComponent*>(generator.get()));
  EXPECT_EQ(requests[1]->DesiredRate, 97.65625);
  EXPECT_EQ(generator->ClockInterval(), 102400);
  EXPECT_TRUE(sink.Received<TOWStartPumpOperation>().empty());

  AdvanceTo(10, 0);
  EXPECT_EQ(BufferCount(), 0u);
  AdvanceTo(1, 1);   // 11 ms: 110000 > 102400
  AdvanceTo(10, 2);  // 21 ms: 210000 > 204800
  AdvanceTo(10, 3);  // 31 ms
  EXPECT_EQ(BufferCount(), 3u);
  EXPECT_EQ(sink.Buffers()[0]->GetSize(), 1024u);

  generator->Stop();  // on the user-interface thread: the clock ends at once
  EXPECT_EQ(generator->ClockInterval(), 0);
  timer.Advance(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(BufferCount(), 3u);
}

TEST_F(OwnClock, ShortBuffersAreMadeSeveralPerTickOfAtLeastOneMillisecond) {
  generator->SetBufferSize(64);  // 0.64 ms each: two per tick of 1.28 ms
  generator->Start();
  EXPECT_EQ(generator->ClockInterval(), 12800);
  AdvanceTo(2, 2);  // 20000 > 12800: one tick, two buffers
  AdvanceTo(1, 4);  // 30000 > 25600
  EXPECT_EQ(BufferCount(), 4u);
}

// Exactly 1 ms is long enough: 100 samples at 100 kHz make one buffer per tick of 10000.
TEST_F(OwnClock, ABufferOfExactlyOneMillisecondIsOnePerTick) {
  generator->SetBufferSize(100);
  generator->Start();
  EXPECT_EQ(generator->ClockInterval(), 10000);
  AdvanceTo(2, 1);  // 20000 > 10000: the first tick
  EXPECT_EQ(BufferCount(), 1u);
}

TEST_F(OwnClock, AStopAskedForOnTheClockThreadReleasesTheClockOnTheUserInterfaceThread) {
  generator->Start();
  generator->stopNow = true;
  AdvanceTo(11, 1);
  EXPECT_TRUE(Eventually([&] { return !generator->Enabled(); }));  // the stop's last step
  EXPECT_FALSE(generator->IsRunning());
  EXPECT_EQ(sink.Names().back(), "TOWStopOperation");
  EXPECT_TRUE(executor.Drain());  // the queued release runs here
  EXPECT_EQ(generator->ClockInterval(), 0);
}

TEST_F(OwnClock, FreeingARunningGeneratorEndsItsClock) {
  generator->Start();
  AdvanceTo(11, 1);
  const std::int32_t live = LiveClockGenCount();
  generator.reset();
  EXPECT_EQ(LiveClockGenCount(), live - 1);
}

}  // namespace
}  // namespace vx

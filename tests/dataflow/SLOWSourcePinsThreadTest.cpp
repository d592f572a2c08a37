/*
 * Streams one buffer in a loop on a worker thread while the main thread links and unlinks a fresh
 * sink 50 times. Each sink's record must open with the replayed start, hold only buffers in
 * between, and end with the stop sent on unlinking, so no buffer slips in before the start or
 * after the stop. The start is sent before the worker begins, so it is stored for every sink that
 * links later.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BufferTesting.h"
#include "PinTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLStreamOperations.h"

namespace vx::testing_pins {
namespace {

TEST(SLOWSourcePinsThreads, ASinkLinkedAndUnlinkedMidStreamSeesAStartFirstAndAStopLast) {
  const ComponentPtr producer = NewPinOwner();
  const ComponentPtr consumer = NewPinOwner();
  const auto source =
      NewPin<TSLOWRealSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr);
  source->Notify(Make<TOWStartSampleRateOperation>(44100.0));
  std::atomic<bool> streaming{true};
  std::thread stream([&] {
    const IPtr<TSLRealBuffer> buffer = testing_buffers::Real({1, 2, 3});
    while (streaming) source->SubmitBuffer(buffer);
  });
  for (int round = 0; round < 50; ++round) {
    PinRecorder recorder;
    const auto sink =
        NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), recorder.Handler());
    source->Connect(*sink);
    while (recorder.Received().size() < 3) std::this_thread::yield();
    source->UnlinkSink(*sink);
    const auto names = recorder.Names();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "TOWStartSampleRateOperation");
    EXPECT_EQ(names.back(), "TOWStopOperation");
    for (std::size_t i = 1; i + 1 < names.size(); ++i) {
      EXPECT_EQ(names[i], "TOWSuppliedBufferOperation");
    }
  }
  // The flag is atomic, so the worker sees it and leaves its loop before the join.
  streaming = false;
  stream.join();
}

}  // namespace
}  // namespace vx::testing_pins

// The audio source pin's replay while its stream thread pauses, resumes and
// sends buffers: every sink linked from another thread meanwhile learns the
// start and the stream's pause or resume state before any buffer, and then
// follows the stream in order.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PinTesting.h"
#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"

namespace vx::testing_pins {
namespace {

TEST(ALOWAudioPinsThreads, ASinkLinkedMidStreamGetsTheStartAndTheStateBeforeAnyBuffer) {
  const ComponentPtr producer = NewPinOwner();
  const ComponentPtr consumer = NewPinOwner();
  const auto source =
      NewPin<TALOWAudioSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr);
  source->Notify(Make<TOWStartWaveOperation>(nullptr, true));
  source->Notify(Make<TOWSLResumeOperation>());
  std::atomic<bool> streaming{true};
  std::thread stream([&] {
    const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(8000, 16, 2, 16);
    while (streaming) {
      source->SubmitBuffer(buffer);
      source->Notify(Make<TOWSLPauseOperation>());
      source->Notify(Make<TOWSLResumeOperation>());
    }
  });
  for (int round = 0; round < 50; ++round) {
    PinRecorder recorder;
    const auto sink =
        NewPin<TALOWAudioSinkPin>(consumer.get(), consumer->LockPtr(), recorder.Handler());
    source->Connect(*sink);
    while (recorder.Received().size() < 6) std::this_thread::yield();
    sink->Disconnect();
    const auto names = recorder.Names();
    EXPECT_EQ(names[0], "TOWStartWaveOperation");
    // The state as it stood, made up to date while the link was being made,
    // then the stream in its cycle: buffer, pause, resume.
    const auto isState = [](const std::string& name) {
      return name == "TOWSLPauseOperation" || name == "TOWSLResumeOperation";
    };
    EXPECT_TRUE(isState(names[1]));
    std::size_t i = 1;
    while (i < names.size() && isState(names[i])) ++i;
    const auto next = [](const std::string& name) {
      if (name == "TOWSuppliedBufferOperation") return std::string("TOWSLPauseOperation");
      if (name == "TOWSLPauseOperation") return std::string("TOWSLResumeOperation");
      return std::string("TOWSuppliedBufferOperation");
    };
    for (++i; i + 1 < names.size(); ++i) EXPECT_EQ(names[i], next(names[i - 1]));
    EXPECT_EQ(names.back(), "TOWStopOperation");
  }
  streaming = false;
  stream.join();
}

}  // namespace
}  // namespace vx::testing_pins

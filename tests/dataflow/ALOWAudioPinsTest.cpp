// The audio pins: their types and names, delivery from one source to several
// sinks in link order, and what a sink linked late is given first: the start
// and the pause or resume state.

#include <gtest/gtest.h>

#include "PinTesting.h"
#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"

namespace vx::testing_pins {
namespace {

using Names = std::vector<std::string>;

// Every sink is owned by the same consumer and reports into the one downstream recorder. Tests
// therefore tell sinks apart by the pin recorded with each operation.
class ALOWAudioPins : public testing::Test {
 protected:
  PinRecorder upstream;
  PinRecorder downstream;
  ComponentPtr producer = NewPinOwner();
  ComponentPtr consumer = NewPinOwner();
  // Counts calls of the connect callback given to the source, one per Connect.
  int connects = 0;
  PinPtr<TALOWAudioSourcePin> source =
      NewPin<TALOWAudioSourcePin>(producer.get(), producer->LockPtr(), nullptr, upstream.Handler(),
                                  [this](TOWBasicPin&) { ++connects; });

  PinPtr<TALOWAudioSinkPin> NewSink() {
    return NewPin<TALOWAudioSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  }
  // What `sink` received, by class name.
  Names NamesAt(const TOWBasicPin& sink) const {
    // Keeps only entries whose recorded pin is `sink`, preserving their arrival order.
    Names names;
    for (const ReceivedOperation& r : downstream.Received()) {
      if (r.pin == &sink) names.push_back(ClassNameOf(*r.operation));
    }
    return names;
  }
  // Each call makes a new operation, so tests that compare identity keep the one they notified.
  static IOWNotifyOperation Start() { return Make<TOWStartWaveOperation>(nullptr, false); }
};

TEST_F(ALOWAudioPins, TakeTheAudioStreamAndAreNamedAudio) {
  // The source lists the clock stream in addition to the two stream types the sink lists.
  EXPECT_EQ(TypeNames(*source),
            (Names{"IOWClockStream", "IOWSLUniversalStream", "IOWALAudioStream"}));
  const auto sink = NewSink();
  EXPECT_EQ(TypeNames(*sink), (Names{"IOWSLUniversalStream", "IOWALAudioStream"}));
  // The sink answers for the channel stream even though that type is not among its listed names.
  EXPECT_TRUE(sink->Implements(IOWSLChannelStream));
  EXPECT_EQ(source->DisplayNameOfPin("OutputPin"), "Audio");
  EXPECT_EQ(source->DisplayNameOfPin("RawOutputPin"), "RawAudio");
  EXPECT_EQ(sink->DisplayNameOfPin("InputPin"), "Audio");
  EXPECT_EQ(sink->DisplayNameOfPin("RawInputPin"), "RawAudio");
  // Only the listed pin names map to "Audio"; a plain "Pin" does not.
  EXPECT_NE(sink->DisplayNameOfPin("Pin"), "Audio");
}

TEST_F(ALOWAudioPins, OneSourceFeedsTwoSinksEveryOperationInLinkOrder) {
  const auto first = NewSink();
  const auto second = NewSink();
  source->Connect(*first);
  source->Connect(*second);
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(44100, 16, 2, 64);

  source->Notify(Start());
  source->SubmitBuffer(buffer);
  source->Notify(Make<TOWSLPauseOperation>());
  source->Notify(Make<TOWSLResumeOperation>());
  source->SubmitBuffer(buffer);
  source->Stop();

  const Names expected = {"TOWStartWaveOperation",      "TOWSuppliedBufferOperation",
                          "TOWSLPauseOperation",        "TOWSLResumeOperation",
                          "TOWSuppliedBufferOperation", "TOWStopOperation"};
  const auto received = downstream.Received();
  // Six operations times two sinks gives twelve deliveries. Each operation goes to the
  // first-linked sink and then to the second before the next operation starts.
  ASSERT_EQ(received.size(), 2 * expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    const ReceivedOperation& a = received[2 * i];
    const ReceivedOperation& b = received[2 * i + 1];
    EXPECT_EQ(a.pin, first.get());
    EXPECT_EQ(b.pin, second.get());
    EXPECT_EQ(a.operation, b.operation);  // the same object, shared
    EXPECT_EQ(ClassNameOf(*a.operation), expected[i]);
    EXPECT_EQ(*a.type, IOWALAudioStream);
    // The last-iteration flag marks the delivery to the last linked sink only, never the earlier
    // one.
    EXPECT_FALSE(a.state.Contains(TOWNotifyStateItem::nsLastIteration));
    EXPECT_TRUE(b.state.Contains(TOWNotifyStateItem::nsLastIteration));
  }
  // Index 2 is the first sink's copy of the first buffer operation. Its Samples equals the 64
  // passed to CreateSize.
  const auto* supplied = received[2].operation->As<TOWSuppliedBufferOperation>();
  ASSERT_NE(supplied, nullptr);
  EXPECT_EQ(supplied->Value.Get(), buffer.Get());
  EXPECT_EQ(supplied->Samples, 64);
}

TEST_F(ALOWAudioPins, ALateSinkGetsTheStartAndTheResumeFirst) {
  const auto early = NewSink();
  source->Connect(*early);
  const IOWNotifyOperation start = Start();
  const IOWNotifyOperation resume = Make<TOWSLResumeOperation>();
  source->Notify(start);
  source->Notify(Make<TOWSLPauseOperation>());
  // After start, pause, resume, only the latest of pause and resume is kept for replay, so the
  // pause is not replayed.
  source->Notify(resume);
  source->SubmitBuffer(TALAudioBuffer::CreateSize(8000, 8, 1, 8));
  // Everything the early sink has seen is dropped so that only the late link and the following
  // buffer are counted.
  downstream.Clear();

  const auto late = NewSink();
  source->Connect(*late);
  EXPECT_EQ(connects, 2);
  source->SubmitBuffer(TALAudioBuffer::CreateSize(8000, 8, 1, 8));
  const auto received = downstream.Received();
  // Four deliveries: the replayed start and resume to the late sink, then the buffer to each sink.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].pin, late.get());
  // The replay hands over the stored operation objects themselves, not fresh copies.
  EXPECT_EQ(received[0].operation, start);
  EXPECT_EQ(received[1].pin, late.get());
  EXPECT_EQ(received[1].operation, resume);
  EXPECT_EQ(NamesAt(*early), Names{"TOWSuppliedBufferOperation"});
  EXPECT_EQ(NamesAt(*late),
            (Names{"TOWStartWaveOperation", "TOWSLResumeOperation", "TOWSuppliedBufferOperation"}));
}

TEST_F(ALOWAudioPins, EachLateSinkGetsTheStoredResumeOnce) {
  source->Notify(Start());
  source->Notify(Make<TOWSLResumeOperation>());
  const auto first = NewSink();
  const auto second = NewSink();
  source->Connect(*first);
  // Replaying to the first late sink does not use up the stored start and resume, so the second
  // gets them too.
  source->Connect(*second);
  EXPECT_EQ(NamesAt(*first), (Names{"TOWStartWaveOperation", "TOWSLResumeOperation"}));
  EXPECT_EQ(NamesAt(*second), (Names{"TOWStartWaveOperation", "TOWSLResumeOperation"}));
}

// A converter passes its inputs' sample-rate starts on after its own wave
// start: a sink linked later must still learn the stream's format.
TEST_F(ALOWAudioPins, ALateSinkGetsTheWaveStartThoughAnotherStartFollowedIt) {
  const IOWNotifyOperation start = Start();
  source->Notify(start);
  // A sample-rate start after the wave start must not replace it as the start that is replayed.
  source->Notify(Make<TOWStartSampleRateOperation>(100000.0));
  const auto late = NewSink();
  source->Connect(*late);
  ASSERT_EQ(NamesAt(*late), Names{"TOWStartWaveOperation"});
  EXPECT_EQ(downstream.Received().back().operation, start);
}

TEST_F(ALOWAudioPins, AStopForgetsTheStartAndTheResume) {
  source->Notify(Start());
  source->Notify(Make<TOWSLResumeOperation>());
  source->Stop();
  const auto late = NewSink();
  source->Connect(*late);
  // After Stop nothing is replayed, because both the start and the resume were forgotten.
  EXPECT_TRUE(NamesAt(*late).empty());
  source->Notify(Make<TOWSLResumeOperation>());  // a resume without a start is still kept
  const auto later = NewSink();
  source->Connect(*later);
  EXPECT_EQ(NamesAt(*later), Names{"TOWSLResumeOperation"});
}

TEST_F(ALOWAudioPins, APauseAfterTheResumeIsWhatALateSinkLearns) {
  source->Notify(Start());
  source->Notify(Make<TOWSLResumeOperation>());
  source->Notify(Make<TOWSLPauseOperation>());
  const auto late = NewSink();
  source->Connect(*late);
  // The pause sent after the resume replaces it, so the late sink learns the current state,
  // paused.
  EXPECT_EQ(NamesAt(*late), (Names{"TOWStartWaveOperation", "TOWSLPauseOperation"}));
}

TEST_F(ALOWAudioPins, WhatTheSinksSendBackReachesTheSourcesOwner) {
  const auto sink = NewSink();
  source->Connect(*sink);
  sink->MasterPump(this);
  ASSERT_EQ(upstream.Received().size(), 1u);
  EXPECT_TRUE(upstream.Received()[0].operation->IsType<TOWMasterPumpOperation>());
  // Operations sent upstream are tagged with the audio stream type.
  EXPECT_EQ(*upstream.Received()[0].type, IOWALAudioStream);
}

}  // namespace
}  // namespace vx::testing_pins

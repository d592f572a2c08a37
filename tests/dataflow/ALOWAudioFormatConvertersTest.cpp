// The converters from the audio stream: chosen for sinks of integer, real and
// byte streams, what a supplied audio buffer becomes, operations passing
// unchanged, and what the sinks send back going upstream.

#include <gtest/gtest.h>

#include <algorithm>

#include "PinTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/ALOWAudioFormatConverters.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLOWSinkPins.h"

namespace vx::testing_pins {
namespace {

using testing_buffers::ItemsIn;

class ALOWAudioFormatConverters : public testing::Test {
 protected:
  PinRecorder upstream;
  PinRecorder downstream;
  ComponentPtr producer = NewPinOwner();
  ComponentPtr consumer = NewPinOwner();
  PinPtr<TALOWAudioSourcePin> source =
      NewPin<TALOWAudioSourcePin>(producer.get(), producer->LockPtr(), nullptr, upstream.Handler());
  // An 8-bit stereo buffer: channel 0 holds 0, 127, 255; channel 1 holds 1, 2, 3.
  IPtr<TALAudioBuffer> stereo = [] {
    // Samples are interleaved frame by frame, so even positions hold channel 0 and odd positions
    // hold channel 1.
    const std::uint8_t samples[] = {0, 1, 127, 2, 255, 3};
    return TALAudioBuffer::CreateData(samples, 8000, 8, 2, 3);
  }();

  // The buffer that a sink taking only `type` receives for `stereo`.
  IPtr<ISLData> ConvertedFor(const TOWStreamType& type) {
    const auto sink = NewPlainSink(*consumer, type, downstream.Handler());
    source->Connect(*sink);
    // Connect may already have delivered operations, so the recorder is emptied and only what the
    // submitted buffer produces is counted.
    downstream.Clear();
    source->SubmitBuffer(stereo);
    const auto received = downstream.Received();
    // Returning null for zero or several deliveries makes the callers' dynamic_cast yield null, so
    // their ASSERT_NE fails instead of dereferencing.
    if (received.size() != 1) return nullptr;
    EXPECT_EQ(*received[0].type, type);
    // As gives null when the delivered operation is not a supplied buffer, and that again surfaces
    // as a null result.
    const auto* supplied = received[0].operation->As<TOWSuppliedBufferOperation>();
    return supplied != nullptr ? supplied->Value : nullptr;
  }
};

// The converters from the audio stream must be the last entries in the registry. They must be
// exactly three, in the order integer, real, then binary.
TEST_F(ALOWAudioFormatConverters, AreRegisteredInOrderForTheirStreamTypes) {
  const std::vector<TOWConverterClass> classes = OWRegisteredTypeConverters();
  ASSERT_GE(classes.size(), 3u);
  const std::vector<const TOWStreamType*> outputs = {&IOWSLIntegerStream, &IOWSLRealStream,
                                                     &IOWSLBinaryStream};
  const auto audio = std::find_if(classes.begin(), classes.end(), [](const TOWConverterClass& c) {
    return c.types.from == &IOWALAudioStream;
  });
  // At most three entries from the first audio converter to the end, combined with the loop
  // requiring three, means exactly three remain.
  ASSERT_LE(std::distance(audio, classes.end()), 3);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    ASSERT_NE(audio + i, classes.end());
    EXPECT_EQ((audio + i)->types.from, &IOWALAudioStream);
    EXPECT_EQ((audio + i)->types.to, outputs[i]);
  }
}

// Channel 0 holds 0, 127 and 255. Subtracting 127 gives -127, 0 and 128, and channel 1 (1, 2, 3)
// is dropped.
TEST_F(ALOWAudioFormatConverters, TheIntegerConverterSendsChannelZeroAroundItsZero) {
  const IPtr<ISLData> converted = ConvertedFor(IOWSLIntegerStream);
  auto* integers = dynamic_cast<TSLIntegerBuffer*>(converted.Get());
  ASSERT_NE(integers, nullptr);
  EXPECT_EQ(ItemsIn(*integers), (std::vector<std::int32_t>{-127, 0, 128}));
}

// The same offset applies as for integers, with no scaling to a unit range: 255 becomes 128.0.
TEST_F(ALOWAudioFormatConverters, TheRealConverterSendsChannelZeroAsRawValues) {
  const IPtr<ISLData> converted = ConvertedFor(IOWSLRealStream);
  auto* reals = dynamic_cast<TSLRealBuffer*>(converted.Get());
  ASSERT_NE(reals, nullptr);
  EXPECT_EQ(ItemsIn(*reals), (std::vector<double>{-127, 0, 128}));
}

TEST_F(ALOWAudioFormatConverters, TheBinaryConverterSendsACopyOfTheSampleBytes) {
  const IPtr<ISLData> converted = ConvertedFor(IOWSLBinaryStream);
  auto* block = dynamic_cast<TSLBlockBuffer*>(converted.Get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ItemsIn(*block), (std::vector<std::uint8_t>{0, 1, 127, 2, 255, 3}));
  // A different byte pointer shows the block owns a copy rather than sharing the audio buffer's
  // storage.
  EXPECT_NE(block->ByteRead(), stereo->ByteRead());
}

TEST_F(ALOWAudioFormatConverters, OtherOperationsPassUnchangedBothWays) {
  const auto sink = NewPlainSink(*consumer, IOWSLRealStream, downstream.Handler());
  // The start is notified before any sink is linked, so it can only reach the sink by being
  // replayed when the link is made.
  const IOWNotifyOperation start = Make<TOWStartWaveOperation>(nullptr, false);
  source->Notify(start);
  source->Connect(*sink);
  const IOWNotifyOperation resume = Make<TOWSLResumeOperation>();
  source->Notify(resume);
  source->Stop();
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].operation, start);  // replayed through the converter
  EXPECT_EQ(received[1].operation, resume);
  // Stop creates its own operation, so it is checked by type rather than by identity.
  EXPECT_TRUE(received[2].operation->IsType<TOWStopOperation>());

  // The link is made again before the sink sends a master pump the other way. The pump must arrive
  // upstream as the only operation the source's owner receives.
  source->Connect(*sink);
  sink->Notify(Make<TOWMasterPumpOperation>(this));
  ASSERT_EQ(upstream.Received().size(), 1u);
  EXPECT_TRUE(upstream.Received()[0].operation->IsType<TOWMasterPumpOperation>());
}

TEST_F(ALOWAudioFormatConverters, ASignalSinkTakesAudioBuffersAsTheyAre) {
  // Signal sinks take the universal stream, so no converter comes between.
  const auto sink =
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  source->Connect(*sink);
  source->SubmitBuffer(stereo);
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(*received[0].type, IOWSLUniversalStream);
  // Identity of the buffer pointer shows the signal sink gets the very object submitted, not a
  // converted copy.
  EXPECT_EQ(received[0].operation->As<TOWSuppliedBufferOperation>()->Value.Get(), stereo.Get());
}

}  // namespace
}  // namespace vx::testing_pins

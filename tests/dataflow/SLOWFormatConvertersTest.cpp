// The signal format converters: registered in order, chosen where a source and
// a sink share no stream type, what each makes of a supplied buffer, the
// operations that pass unchanged both ways, and no converter between two
// signal pins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "PinTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/SLComplexBuffer.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLOWFormatConverters.h"
#include "dataflow/SLRealBufferList.h"
#include "dataflow/SLRealMatrixBuffer.h"

namespace vx::testing_pins {
namespace {

using testing_buffers::ItemsIn;
using testing_buffers::Shared;

// Upstream is the source pins' handler and records what sinks send back. Downstream records what
// reaches the consumer's sinks.
class SLOWFormatConverters : public testing::Test {
 protected:
  PinRecorder upstream;
  PinRecorder downstream;
  ComponentPtr producer = NewPinOwner();
  ComponentPtr consumer = NewPinOwner();

  template <class SourcePin>
  PinPtr<SourcePin> NewSource() {
    return NewPin<SourcePin>(producer.get(), producer->LockPtr(), nullptr, upstream.Handler());
  }

  // The one buffer that a sink taking only `type` receives for `buffer` from `source`.
  IPtr<ISLData> ConvertedFor(TSLOWSourcePin& source, const TOWStreamType& type,
                             const IPtr<ISLData>& buffer) {
    // The plain sink takes only the given stream type, so a source of another type must reach it
    // through a converter.
    const auto sink = NewPlainSink(*consumer, type, downstream.Handler());
    source.Connect(*sink);
    // Clears earlier records, so only what the submit causes is counted.
    downstream.Clear();
    source.SubmitBuffer(buffer);
    const auto received = downstream.Received();
    // Returns null unless exactly one operation arrived. That operation must carry the sink's
    // type, and its buffer is returned only if it is a supplied-buffer operation.
    if (received.size() != 1) return nullptr;
    EXPECT_EQ(*received[0].type, type);
    const auto* supplied = received[0].operation->As<TOWSuppliedBufferOperation>();
    return supplied != nullptr ? supplied->Value : nullptr;
  }
};

// Finds the integer-to-binary converter and checks that the seven expected converters follow it in
// this order; other converters may come before it.
TEST_F(SLOWFormatConverters, AreRegisteredInOrderForTheirStreamTypes) {
  const std::vector<TOWConverterClass> classes = OWRegisteredTypeConverters();
  const std::vector<std::pair<const TOWStreamType*, const TOWStreamType*>> expected = {
      {&IOWSLIntegerStream, &IOWSLBinaryStream},    {&IOWSLRealStream, &IOWSLBinaryStream},
      {&IOWSLComplexStream, &IOWSLBinaryStream},    {&IOWSLIntegerStream, &IOWSLRealStream},
      {&IOWSLRealStream, &IOWSLRealMatrixStream},   {&IOWRealListStream, &IOWSLRealStream},
      {&IOWIntegerListStream, &IOWSLIntegerStream},
  };
  const auto first = std::find_if(classes.begin(), classes.end(), [&](const TOWConverterClass& c) {
    return c.types.from == expected[0].first && c.types.to == expected[0].second;
  });
  // If no match was found, the distance is zero and this check fails.
  ASSERT_LE(expected.size(), static_cast<std::size_t>(std::distance(first, classes.end())));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((first + i)->types.from, expected[i].first) << i;
    EXPECT_EQ((first + i)->types.to, expected[i].second) << i;
  }
}

// Integer, real and complex buffers sent to a binary sink arrive as block buffers with the same
// byte size and the same bytes.
TEST_F(SLOWFormatConverters, BuffersBecomeBlocksOfTheirBytes) {
  const IPtr<TSLIntegerBuffer> integers = testing_buffers::Of<TSLIntegerBuffer>({1, -1});
  const IPtr<TSLRealBuffer> reals = testing_buffers::Of<TSLRealBuffer>({0.5});
  const IPtr<TSLComplexBuffer> complexes = TSLComplexBuffer::CreateValue(1, -2, 1);
  const auto integerSource = NewSource<TSLOWIntegerSourcePin>();
  const auto realSource = NewSource<TSLOWRealSourcePin>();
  const auto complexSource = NewSource<TSLOWComplexSourcePin>();
  const struct {
    TSLOWSourcePin* source;
    IPtr<TSLGenericBuffer> buffer;
  } cases[] = {
      {integerSource.get(), integers}, {realSource.get(), reals}, {complexSource.get(), complexes}};
  for (const auto& c : cases) {
    const IPtr<ISLData> converted =
        ConvertedFor(*c.source, IOWSLBinaryStream, c.buffer->GetDataIntf());
    auto* block = dynamic_cast<TSLBlockBuffer*>(converted.Get());
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetSize(), c.buffer->GetByteSize());
    EXPECT_EQ(std::memcmp(block->Read(), c.buffer->ByteRead(), block->GetSize()), 0);
  }
}

// Each integer becomes a double of equal value, and 2147483647 is represented exactly.
TEST_F(SLOWFormatConverters, IntegersBecomeRealsOfTheSameValues) {
  const auto source = NewSource<TSLOWIntegerSourcePin>();
  const IPtr<ISLData> converted = ConvertedFor(
      *source, IOWSLRealStream, testing_buffers::Of<TSLIntegerBuffer>({3, -7, 2147483647}));
  auto* reals = dynamic_cast<TSLRealBuffer*>(converted.Get());
  ASSERT_NE(reals, nullptr);
  EXPECT_EQ(ItemsIn(*reals), (std::vector<double>{3, -7, 2147483647}));
}

// Three reals arrive as a matrix of one row and three columns that shares the real buffer's
// storage instead of copying it.
TEST_F(SLOWFormatConverters, ARealBufferBecomesOneMatrixRowOverItsStorage) {
  const auto source = NewSource<TSLOWRealSourcePin>();
  const IPtr<TSLRealBuffer> reals = testing_buffers::Of<TSLRealBuffer>({1, 2, 3});
  const IPtr<ISLData> converted = ConvertedFor(*source, IOWSLRealMatrixStream, reals);
  auto* matrix = dynamic_cast<TSLRealMatrixBuffer*>(converted.Get());
  ASSERT_NE(matrix, nullptr);
  EXPECT_EQ(matrix->GetRows(), 1);
  EXPECT_EQ(matrix->GetCols(), 3);
  EXPECT_TRUE(Shared(*matrix, *reals));
}

// The start notified before Connect still arrives first, as the same object. Pause and stop follow
// in order, and a pump sent by the sink reaches the upstream handler.
TEST_F(SLOWFormatConverters, OtherOperationsPassUnchangedBothWays) {
  const auto source = NewSource<TSLOWIntegerSourcePin>();
  const auto sink = NewPlainSink(*consumer, IOWSLRealStream, downstream.Handler());
  const IOWNotifyOperation start = Make<TOWStartSampleRateOperation>(8000);
  source->Notify(start);
  source->Connect(*sink);
  const IOWNotifyOperation pause = Make<TOWSLPauseOperation>();
  source->Notify(pause);
  source->Stop();
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].operation, start);  // replayed through the converter, its rate unchanged
  EXPECT_EQ(received[1].operation, pause);
  EXPECT_TRUE(received[2].operation->IsType<TOWStopOperation>());

  sink->Notify(Make<TOWMasterPumpOperation>(this));
  ASSERT_EQ(upstream.Received().size(), 1u);
  EXPECT_TRUE(upstream.Received()[0].operation->IsType<TOWMasterPumpOperation>());
}

// A null submission and a buffer list, which the integer converter cannot use, deliver nothing to
// the sink and raise no exception.
TEST_F(SLOWFormatConverters, AnObjectThatIsNoBufferIsDroppedWithoutHarm) {
  const auto source = NewSource<TSLOWIntegerSourcePin>();
  const auto sink = NewPlainSink(*consumer, IOWSLRealStream, downstream.Handler());
  source->Connect(*sink);
  source->SubmitBuffer(nullptr);
  source->SubmitBuffer(Make<TSLRealBufferList>());
  EXPECT_TRUE(downstream.Received().empty());
}

// An integer source and a real sink pin connect directly. The sink receives the very same integer
// buffer on the universal stream type, so nothing was converted or copied.
TEST_F(SLOWFormatConverters, NoneComesBetweenTwoSignalPins) {
  const auto source = NewSource<TSLOWIntegerSourcePin>();
  const auto sink =
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  source->Connect(*sink);
  const IPtr<TSLIntegerBuffer> integers = testing_buffers::Of<TSLIntegerBuffer>({1});
  source->SubmitBuffer(integers);
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(*received[0].type, IOWSLUniversalStream);
  EXPECT_EQ(received[0].operation->As<TOWSuppliedBufferOperation>()->Value.Get(),
            static_cast<ISLData*>(integers.Get()));
}

}  // namespace
}  // namespace vx::testing_pins

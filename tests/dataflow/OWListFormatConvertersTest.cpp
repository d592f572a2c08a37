// The list converters: chosen between a list source and a signal sink, a list
// that comes with the new link preceded by a start of rate 1, later lists as
// buffers only.

#include <gtest/gtest.h>

#include <vector>

#include "PinTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/OWListFormatConverters.h"
#include "dataflow/SLOWSinkPins.h"

namespace vx::testing_pins {
namespace {

using testing_buffers::ItemsIn;

// PinRecorder keeps the operations that reach the sink's handler, in order. producer and consumer
// own the source and the sink.
class OWListFormatConverters : public testing::Test {
 protected:
  PinRecorder downstream;
  ComponentPtr producer = NewPinOwner();
  ComponentPtr consumer = NewPinOwner();

  // The items of the buffer that operation `index` received carries.
  template <class Buffer>
  std::vector<typename Buffer::TItem> BufferItems(std::size_t index) {
    const auto received = downstream.Received();
    if (index >= received.size()) return {};
    const auto* supplied = received[index].operation->As<TOWSuppliedBufferOperation>();
    auto* buffer = supplied != nullptr ? dynamic_cast<Buffer*>(supplied->Value.Get()) : nullptr;
    EXPECT_NE(buffer, nullptr) << index;
    return buffer != nullptr ? ItemsIn(*buffer) : std::vector<typename Buffer::TItem>{};
  }
  // Returns -1 when there is no operation at index or it is not a start.
  double StartRate(std::size_t index) {
    const auto received = downstream.Received();
    if (index >= received.size()) return -1;
    const auto* start = received[index].operation->As<TOWStartSampleRateOperation>();
    return start != nullptr ? start->SampleRate : -1;
  }
};

TEST_F(OWListFormatConverters, ARealListStartsTheStreamWhenLinked) {
  const auto source = NewPin<TOWRealListSourcePin>(producer.get(), producer->LockPtr());
  const auto sink =
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  // A list set before linking is delivered on Connect, as a start of rate 1 and then its buffer.
  // The later SetValue sends only a buffer.
  source->SetValue({1, 2, 3, 4});
  source->Connect(*sink);
  source->SetValue({5});
  ASSERT_EQ(downstream.Received().size(), 3u);
  EXPECT_EQ(StartRate(0), 1);
  EXPECT_EQ(*downstream.Received()[0].type, IOWSLRealStream);
  EXPECT_EQ(BufferItems<TSLRealBuffer>(1), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(BufferItems<TSLRealBuffer>(2), (std::vector<double>{5}));
}

TEST_F(OWListFormatConverters, AnEmptyListGivesAnEmptyBuffer) {
  const auto source = NewPin<TOWRealListSourcePin>(producer.get(), producer->LockPtr());
  const auto sink =
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  // Linking with no list set still sends a start, followed by a buffer with no items.
  source->Connect(*sink);
  ASSERT_EQ(downstream.Received().size(), 2u);
  EXPECT_EQ(StartRate(0), 1);
  EXPECT_TRUE(BufferItems<TSLRealBuffer>(1).empty());
}

TEST_F(OWListFormatConverters, AnIntegerListBecomesAnIntegerBuffer) {
  const auto source = NewPin<TOWIntegerListSourcePin>(producer.get(), producer->LockPtr());
  const auto sink =
      NewPin<TSLOWIntegerSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  source->Connect(*sink);
  // Index 2 is the list set here. Indices 0 and 1 are the start and the buffer sent on Connect.
  // 2147483647 checks that the full 32-bit range comes through.
  source->SetValue({-3, 2147483647});
  ASSERT_EQ(downstream.Received().size(), 3u);
  EXPECT_EQ(StartRate(0), 1);
  EXPECT_EQ(BufferItems<TSLIntegerBuffer>(2), (std::vector<std::int32_t>{-3, 2147483647}));
}

}  // namespace
}  // namespace vx::testing_pins

/*
 * Tests that linking a source and a sink with no stream type in common puts a registered converter
 * between them. The converter here turns wide double supplies into narrow floats and passes other
 * operations through. TWideToNarrowConverter builds its input sink and output source in its
 * constructor and counts live instances in alive; RegisterOnce registers it only once per process,
 * though every test calls it. The tests check that the converter stays hidden, with the source
 * still naming the sink as its own. Earlier state and upstream operations still pass through it, a
 * second connect adds no second converter, removing the link from either end destroys it, and
 * lookup goes by the types its attribute names.
 */
#include <gtest/gtest.h>

#include "PinTestKit.h"
#include "platform/pins/OWFormatConverter.h"
#include "platform/pins/OWOperations.h"

namespace vx::pin_tests {
namespace {

constexpr TOWStreamType kWide{"ITestWide", Guid::Parse("{7C3E2997-5CAB-4EDA-AC53-C704F2628166}"),
                              nullptr};
constexpr TOWStreamType kNarrow{"ITestNarrow",
                                Guid::Parse("{E03514BE-3256-4885-A0B3-249C52768A02}"), nullptr};

// Turns double values into single-precision ones; passes everything else on.
class TWideToNarrowConverter final : public TOWFormatConverter {
 public:
  // The from and to types that OWFindTypeConverter matches against the two pins and reports back
  // as types.from and types.to.
  static constexpr OWConvertDataTypeAttribute kConvertDataType{&kWide, &kNarrow};
  // Raised in the constructor and lowered in the destructor, so tests can see when a converter is
  // made and when it is destroyed.
  static inline int alive = 0;

  explicit TWideToNarrowConverter(runtime::TComponent* owner) : TOWFormatConverter(owner) {
    ++alive;
    // The output's upstream handler is UpstreamHandler(), so operations the narrow sink sends back
    // travel on towards the wide source.
    auto output = NewPin<TOWDispatchSourcePin>(this, UpstreamHandler(), nullptr, LockPtr());
    output->AddStreamType(kNarrow, true, {});
    auto input = NewPin<TOWDispatchSinkPin>(
        this,
        [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
               const IOWNotifyOperation& operation) {
          // Only double supplies are narrowed; anything else, such as a start operation, goes out
          // unchanged.
          if (const auto* value = operation->As<TOWTypedSuppliedOperation<double>>()) {
            return OutputPin().Notify(
                Make<TOWTypedSuppliedOperation<float>>(static_cast<float>(value->Value)));
          }
          return OutputPin().Notify(operation);
        },
        LockPtr());
    input->AddStreamType(kWide, true, {});
    SetPins(std::move(input), std::move(output));
  }
  ~TWideToNarrowConverter() override { --alive; }
};

void RegisterOnce() {
  // A function-local static is initialised once, even when several threads get here, so the
  // converter is registered only once across all tests.
  static const bool registered = [] {
    OWRegisterTypeConverters<TWideToNarrowConverter>();
    return true;
  }();
  // The cast only marks the flag as used.
  static_cast<void>(registered);
}

class OWFormatConverter : public testing::Test {
 protected:
  void SetUp() override { RegisterOnce(); }
  PinRecorder upstream;
  PinRecorder downstream;
  ComponentPtr producer = NewTestComponent();
  ComponentPtr consumer = NewTestComponent();
  PinPtr<TOWDispatchSourcePin> source = NewSource(*producer, {&kWide}, upstream.Handler());
  PinPtr<TOWDispatchSinkPin> sink = NewSink(*consumer, {&kNarrow}, downstream.Handler());
};

TEST_F(OWFormatConverter, IsPutBetweenPinsThatShareNoType) {
  // The start is notified before any link exists, and is still replayed to the sink through the
  // converter once the link is made.
  source->Notify(Make<TOWStartOperation>());
  source->Connect(*sink);
  EXPECT_EQ(TWideToNarrowConverter::alive, 1);
  // The converter is hidden: the source reports the sink as its one direct sink, and the sink
  // reports the source.
  EXPECT_EQ(source->SinkCount(), 1);
  EXPECT_EQ(&source->GetSink(0), sink.get());
  EXPECT_TRUE(source->HasSink(*sink));
  EXPECT_EQ(sink->Source(), source.get());

  source->Notify(Make<TOWTypedSuppliedOperation<double>>(0.5));
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[0].operation->IsType<TOWStartOperation>());  // replayed through it
  EXPECT_EQ(*received[1].type, kNarrow);
  const auto* value = received[1].operation->As<TOWTypedSuppliedOperation<float>>();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Value, 0.5f);

  // Sent upstream from the narrow sink, the query passes back through the converter to the wide
  // source's handler.
  sink->Notify(Make<TOWQueryStreamOperation>());  // upstream, through the converter
  ASSERT_EQ(upstream.Received().size(), 1u);
  EXPECT_TRUE(upstream.Received()[0].operation->IsType<TOWQueryStreamOperation>());

  // The pins are already linked, so no second converter is made.
  source->Connect(*sink);  // linked already
  EXPECT_EQ(TWideToNarrowConverter::alive, 1);
}

TEST_F(OWFormatConverter, GoesWithItsLinkFromEitherEnd) {
  source->Connect(*sink);
  sink->Disconnect();
  EXPECT_EQ(TWideToNarrowConverter::alive, 0);
  EXPECT_FALSE(source->IsConnected());
  EXPECT_FALSE(sink->IsConnected());

  source->Connect(*sink);
  // Destroying the source pin takes the converter with it and leaves the sink unlinked.
  source.reset();
  EXPECT_EQ(TWideToNarrowConverter::alive, 0);
  EXPECT_FALSE(sink->IsConnected());
}

TEST_F(OWFormatConverter, IsChosenByTheTypesItsAttributeNames) {
  const PinPtr<TOWDispatchSinkPin> other = NewSink(*consumer, {&kPlain});
  // No converter was registered from the wide type to kPlain, so the lookup gives an empty
  // optional.
  EXPECT_FALSE(OWFindTypeConverter(*source, *other));
  const std::optional<TOWConverterClass> found = OWFindTypeConverter(*source, *sink);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->types.from, &kWide);
  EXPECT_EQ(found->types.to, &kNarrow);
}

}  // namespace
}  // namespace vx::pin_tests

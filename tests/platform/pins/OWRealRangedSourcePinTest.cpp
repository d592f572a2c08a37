/*
 * Checks the ranged real source pin. SubmitRanged sends one operation that a sink of plain doubles
 * reads as a supplied double with one item, and the same operation also carries the Min and Max
 * given. Linking the pin to a sink that takes only kChannel raises EOWException.
 */
#include <gtest/gtest.h>

#include "PinTestKit.h"
#include "platform/pins/OWRealRangedSourcePin.h"
#include "platform/rtl/Exceptions.h"

namespace vx::pin_tests {
namespace {

TEST(OWRealRangedSourcePin, SendsEachValueWithItsRangeToAReceiverOfPlainDoubles) {
  PinRecorder received;
  const ComponentPtr producer = NewTestComponent();
  const ComponentPtr consumer = NewTestComponent();
  TOWRealRangedSourcePin source(producer.get());
  const auto sink = NewSink(*consumer, {&IOWRealStream}, received.Handler());
  source.Connect(*sink);

  // The arguments are the value and then the two bounds.
  source.SubmitRanged(1033.59375, 0, 22050);

  const auto operations = received.Received();
  ASSERT_EQ(operations.size(), 1u);
  EXPECT_EQ(*operations[0].type, IOWRealStream);
  // The one operation matches both the plain class and the ranged class, so a receiver that knows
  // nothing of ranges still reads the value.
  const auto* plain = operations[0].operation->As<TOWTypedSuppliedOperation<double>>();
  ASSERT_NE(plain, nullptr);  // read like any plain value
  EXPECT_EQ(plain->Value, 1033.59375);
  EXPECT_EQ(plain->Samples, 1);
  const auto* ranged = operations[0].operation->As<TOWTypedSuppliedRangedOperation<double>>();
  ASSERT_NE(ranged, nullptr);
  EXPECT_EQ(ranged->Min, 0);
  EXPECT_EQ(ranged->Max, 22050);
}

TEST(OWRealRangedSourcePin, TakesNoStreamOfDataObjects) {
  const ComponentPtr consumer = NewTestComponent();
  // The owner is null here; the failure comes from the stream types alone.
  TOWRealRangedSourcePin source(nullptr);
  const auto sink = NewSink(*consumer, {&kChannel});
  EXPECT_THROW(source.Connect(*sink), EOWException);
}

}  // namespace
}  // namespace vx::pin_tests

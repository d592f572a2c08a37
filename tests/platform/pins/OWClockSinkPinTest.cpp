/*
 * Tests TOWClockMultiSinkPin linked to a dispatch source. Clock operations reaching it call the
 * tick handler with their sample count, and any other operation goes to the general operation
 * handler. Operations notified on the clock pin itself travel upstream to the source's handler. A
 * second test checks that the pin accepts exactly one stream type, the clock stream.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PinTestKit.h"
#include "platform/pins/OWClockSinkPin.h"

namespace vx::pin_tests {
namespace {

TEST(OWClockSinkPin, TicksGoToTheClockHandlerEverythingElseToTheOperationHandler) {
  ComponentPtr source = NewTestComponent();
  ComponentPtr owner = NewTestComponent();
  PinRecorder upstream;
  PinRecorder operations;
  std::vector<std::int32_t> ticks;
  PinPtr<TOWClockMultiSinkPin> clock = NewPin<TOWClockMultiSinkPin>(
      owner.get(), owner->LockPtr(),
      [&](TOWClockMultiSinkPin&, const TOWClockOperation& tick) { ticks.push_back(tick.Samples); },
      operations.Handler());
  PinPtr<TOWDispatchSourcePin> clockSource =
      NewSource(*source, {&IOWClockStream}, upstream.Handler());
  clockSource->Connect(*clock);

  clockSource->Notify(Make<TOWClockOperation>(512));
  clockSource->Notify(Make<TOWClockOperation>(256));
  // A start is not a clock tick, so only the operation handler sees it.
  clockSource->Notify(Make<TOWStartOperation>());
  EXPECT_EQ(ticks, (std::vector<std::int32_t>{512, 256}));
  ASSERT_EQ(operations.Received().size(), 1u);
  EXPECT_TRUE(operations.Received()[0].operation->IsType<TOWStartOperation>());

  // Notified on the sink, the operation goes upstream and arrives in the source's handler.
  clock->Notify(Make<TOWClockNeededOperation>(true));
  ASSERT_EQ(upstream.Received().size(), 1u);
  const auto* needed = upstream.Received()[0].operation->As<TOWClockNeededOperation>();
  ASSERT_NE(needed, nullptr);
  EXPECT_TRUE(needed->Needed);
}

TEST(OWClockSinkPin, TakesOnlyTheClockStream) {
  ComponentPtr owner = NewTestComponent();
  PinPtr<TOWClockMultiSinkPin> clock =
      NewPin<TOWClockMultiSinkPin>(owner.get(), owner->LockPtr(), nullptr, nullptr);
  EXPECT_TRUE(clock->Takes(IOWClockStream));
  EXPECT_EQ(clock->StreamTypes().size(), 1u);
}

}  // namespace
}  // namespace vx::pin_tests

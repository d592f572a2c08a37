/*
 * Checks a single pin. It covers the list of stream types with their submit functions, and which
 * types a pin takes and implements through the type ancestry. It checks how a sink or a source
 * hands a dispatched operation to its handler, and how deeply the owner's lock is held while that
 * handler runs. It also covers the record of function sources: an output lists the pins it depends
 * on, and the record is kept on both sides, so freeing either the dependent or the source removes
 * the entry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PinTestKit.h"
#include "platform/pins/OWOperations.h"
#include "support/HeldStop.h"

namespace vx::pin_tests {
namespace {

// Builds a submit function that ignores its arguments and returns the given result, so a test can
// tell which function was stored.
TOWSubmitFunction Answering(TOWNotifyResult result) {
  return [result](TOWBasicPin&, const TOWStreamType&, const IOWNotifyOperation&, TOWNotifyState) {
    return result;
  };
}

TEST(OWBasicPin, AddingAListedTypeWithOverrideReplacesItsSubmitFunctionInPlace) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSinkPin> pin = NewSink(*owner, {&kChannel, &kPlain});
  const TOWNotifyResult changed{TOWNotifyResultItem::nrDataChanged};

  pin->AddStreamType(kChannel, false, Answering(changed));  // listed, no override: stays
  pin->AddStreamType(kPlain, true, Answering(changed));     // listed, override: replaced in place
  pin->AddStreamType(kSamples, false, {});                  // new: at the end

  // StreamTypes keeps insertion order, and an override replaces the function in the type's
  // existing slot rather than moving the type to the end.
  const auto& types = pin->StreamTypes();
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(*types[0].type, kChannel);
  EXPECT_FALSE(types[0].submit);
  EXPECT_EQ(*types[1].type, kPlain);
  ASSERT_TRUE(types[1].submit);
  // Calling the stored function directly shows it is the replacement, since it returns the result
  // it was built with.
  EXPECT_EQ(types[1].submit(*pin, kPlain, nullptr, {}), changed);
  EXPECT_EQ(*types[2].type, kSamples);

  pin->ClearStreamTypes();
  EXPECT_TRUE(pin->StreamTypes().empty());
}

// Takes is true only for a listed type. Implements also accepts each ancestor of a listed type, so
// listing kSamples brings kChannel and IOWDataStream with it.
TEST(OWBasicPin, ImplementsTheTypesItListsAndTheirAncestors) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSinkPin> pin = NewSink(*owner, {&kSamples});
  EXPECT_TRUE(pin->Takes(kSamples));
  EXPECT_FALSE(pin->Takes(kChannel));
  EXPECT_TRUE(pin->Implements(kSamples));
  EXPECT_TRUE(pin->Implements(kChannel));
  EXPECT_TRUE(pin->Implements(IOWDataStream));
  EXPECT_FALSE(pin->Implements(kPlain));

  const PinPtr<TOWDispatchSinkPin> plain = NewSink(*owner, {&kPlain, &IOWRealStream});
  // kPlain and IOWRealStream do not descend from IOWDataStream, so listing them does not add it.
  EXPECT_FALSE(plain->Implements(IOWDataStream));
  EXPECT_TRUE(plain->Implements(IOWRealStream));
}

TEST(OWBasicPin, ASinkHandsOperationsToItsHandlerWithoutTakingTheLock) {
  const ComponentPtr owner = NewTestComponent();
  int levelsInHandler = -1;
  PinRecorder recorder;
  const PinPtr<TOWDispatchSinkPin> pin =
      NewSink(*owner, {&kChannel}, recorder.Handler([&](const testing_support::ReceivedOperation&) {
        // Records how deep the owner's lock is held while the handler runs; 0 shows that a sink's
        // dispatch takes no level of it.
        levelsInHandler = LevelsHeld(owner->Lock());
        return TOWNotifyResult{TOWNotifyResultItem::nrDataChanged};
      }));
  const IOWNotifyOperation stop = Make<TOWStopOperation>();
  const TOWNotifyState last{TOWNotifyStateItem::nsLastIteration};
  EXPECT_EQ(pin->Dispatch(kChannel, stop, last),
            TOWNotifyResult{TOWNotifyResultItem::nrDataChanged});
  EXPECT_EQ(levelsInHandler, 0);
  const auto received = recorder.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].pin, pin.get());
  EXPECT_EQ(*received[0].type, kChannel);
  EXPECT_EQ(received[0].state, last);
  // The recorder received the same operation that was dispatched, along with the pin, type and
  // state passed in.
  EXPECT_EQ(received[0].operation, stop);
}

TEST(OWBasicPin, ASourceHandsUpstreamOperationsToItsHandlerInsideAWriteSection) {
  const ComponentPtr owner = NewTestComponent();
  int levelsInHandler = -1;
  PinRecorder recorder;
  const PinPtr<TOWDispatchSourcePin> pin = NewSource(
      *owner, {&kChannel}, recorder.Handler([&](const testing_support::ReceivedOperation&) {
        levelsInHandler = LevelsHeld(owner->Lock());
        return TOWNotifyResult();
      }));
  // A source's handler runs inside one write level of the owner's lock, which is released again
  // when Dispatch returns.
  pin->Dispatch(kChannel, Make<TOWQueryStreamOperation>(), {});
  EXPECT_EQ(levelsInHandler, 1);
  EXPECT_EQ(LevelsHeld(owner->Lock()), 0);

  {
    // While HeldStop keeps a stop pending on the owner's lock, the source's dispatch does not
    // reach the handler.
    const testing_support::HeldStop stop(owner->Lock());
    pin->Dispatch(kChannel, Make<TOWQueryStreamOperation>(), {});
  }
  EXPECT_EQ(recorder.Received().size(), 1u);  // skipped while the stop was pending
}

TEST(OWBasicPin, WithoutAHandlerTheResultIsEmpty) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSinkPin> sink = NewSink(*owner, {&kChannel});
  const PinPtr<TOWDispatchSourcePin> source = NewSource(*owner, {&kChannel});
  // With no handler, both kinds of pin return an empty result.
  EXPECT_TRUE(sink->Dispatch(kChannel, Make<TOWStopOperation>(), {}).Empty());
  EXPECT_TRUE(source->Dispatch(kChannel, Make<TOWStopOperation>(), {}).Empty());
}

TEST(OWBasicPin, ShowsThePropertyNameAsItsDisplayName) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSinkPin> sink = NewSink(*owner, {&kChannel});
  // The display name is the property name passed in, unchanged.
  EXPECT_EQ(sink->DisplayNameOfPin("InputPin"), "InputPin");
}

using Pins = std::vector<TOWBasicPin*>;

// Adding a pin that is already listed is ignored, and removing one that is not listed does
// nothing; the order of first addition is kept.
TEST(OWBasicPinFunctionSources, ListTheAddedPinsOnceInTheOrderAdded) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSourcePin> output = NewSource(*owner, {&kChannel});
  const PinPtr<TOWDispatchSinkPin> input = NewSink(*owner, {&kChannel});
  const PinPtr<TOWDispatchSinkPin> clock = NewSink(*owner, {&IOWClockStream});
  EXPECT_EQ(output->FunctionSources(), Pins());

  output->AddFunctionSource(*input);
  output->AddFunctionSource(*clock);
  output->AddFunctionSource(*input);  // recorded already
  EXPECT_EQ(output->FunctionSources(), (Pins{input.get(), clock.get()}));
  EXPECT_EQ(input->FunctionSources(), Pins());  // the record is the dependent's alone

  output->RemoveFunctionSource(*input);
  output->RemoveFunctionSource(*input);  // not recorded: nothing
  EXPECT_EQ(output->FunctionSources(), Pins{clock.get()});
}

TEST(OWBasicPinFunctionSources, AFreedSourceLeavesTheListOfEveryPinDependingOnIt) {
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSourcePin> first = NewSource(*owner, {&kChannel});
  const PinPtr<TOWDispatchSourcePin> second = NewSource(*owner, {&kChannel});
  PinPtr<TOWDispatchSinkPin> input = NewSink(*owner, {&kChannel});
  const PinPtr<TOWDispatchSinkPin> clock = NewSink(*owner, {&IOWClockStream});
  first->AddFunctionSource(*input);
  first->AddFunctionSource(*clock);
  second->AddFunctionSource(*input);

  // Freeing input drops it from both outputs' lists, and the clock stays where it was added.
  input.reset();
  EXPECT_EQ(first->FunctionSources(), Pins{clock.get()});
  EXPECT_EQ(second->FunctionSources(), Pins());
}

// The record is kept on both sides: a dependent freed first must leave its
// sources' side too, or freeing a source later writes into the freed pin
// (which the address sanitizer reports).
TEST(OWBasicPinFunctionSources, AFreedDependentLeavesItsSourcesSideOfTheRecord) {
  const ComponentPtr owner = NewTestComponent();
  PinPtr<TOWDispatchSinkPin> input = NewSink(*owner, {&kChannel});
  PinPtr<TOWDispatchSourcePin> freed = NewSource(*owner, {&kChannel});
  const PinPtr<TOWDispatchSourcePin> kept = NewSource(*owner, {&kChannel});
  freed->AddFunctionSource(*input);
  kept->AddFunctionSource(*input);
  // Freeing this dependent first must remove it from input's side of the record, so that freeing
  // input below updates only kept.
  freed.reset();

  input.reset();
  EXPECT_EQ(kept->FunctionSources(), Pins());
}

}  // namespace
}  // namespace vx::pin_tests

/*
 * Checks how a source pin delivers operations to its linked sinks and how a sink sends operations
 * back upstream. The fixture links sinks owned by a consumer component to a source owned by a
 * producer, and two recorders capture what reaches each side. The tests cover delivery order and
 * the last-iteration mark, which stream type a link carries and how it is submitted, and failures
 * that are written to diagnostics instead of thrown. They also cover the owner's locks being given
 * up during delivery, the depth limits on nested deliveries and on linking, the replay of the last
 * start to a late sink, and link bookkeeping.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "PinTestKit.h"
#include "platform/pins/OWOperations.h"
#include "platform/rtl/Exceptions.h"
#include "support/HeldStop.h"
#include "support/RecordedDiagnostics.h"

namespace vx::pin_tests {
namespace {

using testing_support::ReceivedOperation;

// The state that marks the final sink of a delivery.
const TOWNotifyState kLast{TOWNotifyStateItem::nsLastIteration};
// The result a handler gives to report changed data.
const TOWNotifyResult kChanged{TOWNotifyResultItem::nrDataChanged};

// The fixture's source belongs to producer and hands upstream operations to the upstream recorder;
// sinks from LinkedSink belong to consumer and record into downstream.
class OWSourcePin : public testing::Test {
 protected:
  PinRecorder upstream;
  PinRecorder downstream;
  ComponentPtr producer = NewTestComponent();
  ComponentPtr consumer = NewTestComponent();
  // Declared after the recorders and producer it uses, since members are built in declaration
  // order.
  PinPtr<TOWDispatchSourcePin> source = NewSource(*producer, {&kChannel}, upstream.Handler());

  // Makes a kChannel sink owned by consumer, links it to source and returns it; then is handed to
  // the downstream recorder's handler.
  PinPtr<TOWDispatchSinkPin> LinkedSink(
      std::function<TOWNotifyResult(const ReceivedOperation&)> then = {}) {
    PinPtr<TOWDispatchSinkPin> sink = NewSink(*consumer, {&kChannel}, downstream.Handler(then));
    source->Connect(*sink);
    return sink;
  }
};

TEST_F(OWSourcePin, DeliversToEverySinkInLinkOrderAndMarksTheLast) {
  const auto first = LinkedSink();
  const auto second = LinkedSink([](const ReceivedOperation&) { return kChanged; });
  const auto third = LinkedSink();
  const IOWNotifyOperation flush = Make<TOWFlushStreamOperation>();

  EXPECT_EQ(source->Notify(flush), kChanged);  // the union of the sinks' results

  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 3u);
  const TOWDispatchSinkPin* order[] = {first.get(), second.get(), third.get()};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(received[i].pin, order[i]);
    EXPECT_EQ(received[i].operation, flush);
    EXPECT_EQ(*received[i].type, kChannel);
    // Only the third sink, the last, gets nsLastIteration; the earlier ones get an empty state.
    EXPECT_EQ(received[i].state, i == 2 ? kLast : TOWNotifyState());
  }
}

// The source lists kPlain, kChannel and kSamples in that order, and the link uses the latest of
// these that the sink takes, whatever order the sink lists them in. For example, a sink of kPlain,
// kSamples and kChannel gets kSamples, because kSamples was added last of the three.
TEST_F(OWSourcePin, ALinkCarriesTheLastAddedTypeThatTheSinkTakes) {
  const PinPtr<TOWDispatchSourcePin> wide = NewSource(*producer, {&kPlain, &kChannel, &kSamples});
  struct Case {
    std::initializer_list<const TOWStreamType*> sinkTypes;
    const TOWStreamType* carried;
  };
  for (const Case& c : {Case{{&kChannel, &kPlain}, &kChannel}, Case{{&kPlain}, &kPlain},
                        Case{{&kPlain, &kSamples, &kChannel}, &kSamples}}) {
    downstream.Clear();
    const PinPtr<TOWDispatchSinkPin> sink = NewSink(*consumer, c.sinkTypes, downstream.Handler());
    wide->Connect(*sink);
    wide->Notify(Make<TOWFlushStreamOperation>());
    ASSERT_EQ(downstream.Received().size(), 1u);
    EXPECT_EQ(*downstream.Received()[0].type, *c.carried);
  }
}

// With no type in common the link is made on neither side, and the failure is thrown.
TEST_F(OWSourcePin, PinsWithoutACommonTypeAndNoConverterCannotBeLinked) {
  const PinPtr<TOWDispatchSinkPin> sink = NewSink(*consumer, {&kPlain});
  EXPECT_THROW(source->Connect(*sink), EOWException);
  EXPECT_FALSE(source->IsConnected());
  EXPECT_FALSE(sink->IsConnected());
}

TEST_F(OWSourcePin, ALinkUsesTheSourcesSubmitFunctionElseTheTypesDispatcher) {
  static constexpr TOWStreamType kDispatched{
      "ITestDispatched", Guid::Parse("{2F3058CF-102D-4D25-B308-987F218B6316}"), nullptr};
  int dispatcherCalls = 0;
  // kDispatched has no submit function on the pin, so links of that type go through this
  // registered dispatcher, which counts its calls.
  OWRegisterStreamDispatcher(kDispatched,
                             [&](TOWBasicPin& handler, const TOWStreamType& type,
                                 const IOWNotifyOperation& operation, TOWNotifyState state) {
                               ++dispatcherCalls;
                               return handler.Dispatch(type, operation, state);
                             });
  int submitCalls = 0;
  const PinPtr<TOWDispatchSourcePin> pin = NewSource(*producer, {&kDispatched});
  // kChannel is added with its own submit function, which links of that type use instead of any
  // dispatcher.
  pin->AddStreamType(kChannel, true,
                     [&](TOWBasicPin& handler, const TOWStreamType& type,
                         const IOWNotifyOperation& operation, TOWNotifyState state) {
                       ++submitCalls;
                       return handler.Dispatch(type, operation, state);
                     });
  const PinPtr<TOWDispatchSinkPin> plain = NewSink(*consumer, {&kDispatched}, downstream.Handler());
  const PinPtr<TOWDispatchSinkPin> channel = NewSink(*consumer, {&kChannel}, downstream.Handler());
  pin->Connect(*plain);
  pin->Connect(*channel);
  pin->Notify(Make<TOWFlushStreamOperation>());
  // Each link went through exactly one path: the plain sink through the dispatcher and the channel
  // sink through the submit function.
  EXPECT_EQ(dispatcherCalls, 1);
  EXPECT_EQ(submitCalls, 1);
  EXPECT_EQ(downstream.Received().size(), 2u);
  // Sets the registration to an empty function at the end of the test.
  OWRegisterStreamDispatcher(kDispatched, {});
}

// The failure is written once to the diagnostic channel, naming the sink's owner.
TEST_F(OWSourcePin, ASinkThatThrowsDoesNotKeepTheNextFromReceiving) {
  // This name appears in the diagnostic text checked below.
  consumer->SetName("ALSpectrum1");
  testing_support::RecordedDiagnostics diagnostics;
  const auto failing = LinkedSink([](const ReceivedOperation&) -> TOWNotifyResult {
    throw std::runtime_error("sink failure");
  });
  const auto next = LinkedSink();
  // The first sink's exception is caught inside Notify, and the second sink still receives the
  // operation.
  EXPECT_NO_THROW(source->Notify(Make<TOWFlushStreamOperation>()));
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].pin, next.get());
  EXPECT_EQ(
      diagnostics.Take(),
      std::vector<std::string>{"A delivery to a sink pin of ALSpectrum1 gave up: sink failure"});
}

TEST_F(OWSourcePin, GivesUpTheOwnersLocksForTheDeliveryAndTakesThemBack) {
  // A second lock, given to the pin when it is built, which delivery must also give up.
  const IPtr<runtime::IChangeNotifyLock> inputLock = Make<runtime::TChangeNotifyLock>();
  const PinPtr<TOWDispatchSourcePin> pin =
      NewPin<TOWDispatchSourcePin>(producer.get(), nullptr, inputLock, producer->LockPtr());
  AddTypes(*pin, {&kChannel});
  int ownerLevels = -1;
  int inputLevels = -1;
  const auto sink =
      NewSink(*consumer, {&kChannel}, downstream.Handler([&](const ReceivedOperation&) {
        ownerLevels = LevelsHeld(producer->Lock());
        inputLevels = LevelsHeld(*inputLock);
        return TOWNotifyResult();
      }));
  pin->Connect(*sink);
  {
    // The owner's lock is taken twice, so the pin has to release and restore both levels, not just
    // one.
    const runtime::LockSection input = inputLock->WriteLock();
    const runtime::LockSection outer = producer->Lock().WriteLock();
    const runtime::LockSection inner = producer->Lock().WriteLock();
    pin->Notify(Make<TOWFlushStreamOperation>());
    // Inside the sink neither lock is held, and after Notify returns they are back at 2 and 1.
    EXPECT_EQ(ownerLevels, 0);
    EXPECT_EQ(inputLevels, 0);
    EXPECT_EQ(LevelsHeld(producer->Lock()), 2);
    EXPECT_EQ(LevelsHeld(*inputLock), 1);
  }
}

TEST_F(OWSourcePin, ADeliveryBeyondTwoHundredInProgressRaisesAndTheEnclosingOneDropsIt) {
  int handled = 0;
  std::string failure;
  // The sink's handler notifies the same source again, so deliveries nest until the depth limit
  // raises.
  const auto sink = LinkedSink([&](const ReceivedOperation& r) {
    ++handled;
    try {
      source->Notify(r.operation);  // feeds back into itself
    } catch (const EOWException& e) {
      failure = e.Message();
      // Rethrowing hands the failure to the enclosing delivery, which drops it as it does any sink
      // failure, so the outermost Notify does not throw.
      throw;
    }
    return TOWNotifyResult();
  });
  EXPECT_NO_THROW(source->Notify(Make<TOWFlushStreamOperation>()));
  // Deliveries 1 … 201 run (the 201st starts with 200 in progress); the 202nd
  // starts with 201 in progress and raises.
  EXPECT_EQ(handled, 201);
  EXPECT_EQ(failure, "The pin depends on itself. Please protect with functional dependency.");
}

// At each depth the handler tries to link another sink. Linking succeeds with up to ten deliveries
// in progress and fails with kPinDependsOnItself at depths 11 and 12.
TEST_F(OWSourcePin, MakingALinkWithMoreThanTenDeliveriesInProgressRaises) {
  const PinPtr<TOWDispatchSinkPin> late = NewSink(*consumer, {&kChannel});
  std::vector<bool> linked;  // per depth
  const auto sink = LinkedSink([&](const ReceivedOperation& r) {
    try {
      source->Connect(*late);
      linked.push_back(true);
      // Unlinking at once leaves late free to be linked again at the next depth.
      source->UnlinkSink(*late);
    } catch (const EOWException& e) {
      EXPECT_EQ(e.Message(), kPinDependsOnItself);
      linked.push_back(false);
    }
    // The recursion stops after twelve depths, so the vector ends with one entry per depth.
    if (linked.size() < 12) source->Notify(r.operation);
    return TOWNotifyResult();
  });
  source->Notify(Make<TOWFlushStreamOperation>());
  ASSERT_EQ(linked.size(), 12u);
  for (std::size_t depth = 1; depth <= 12; ++depth) EXPECT_EQ(linked[depth - 1], depth <= 10);
}

// A source whose IntConnect writes a marker flush into the recorder, showing where the link hook
// runs relative to the replay.
class TReplayingSource final : public TOWDispatchSourcePin {
 public:
  TReplayingSource(Component& owner, PinRecorder& hooks)
      : TOWDispatchSourcePin(&owner, nullptr, nullptr, owner.LockPtr()), hooks_(hooks) {
    // kChannel is added with override and no submit function.
    AddStreamType(kChannel, true, {});
  }

 protected:
  void IntConnect(TOWDispatchSinkPin& sink) override {
    // Calls the recorder's handler directly, not through a delivery.
    hooks_.Handler()(sink, kChannel, {}, Make<TOWFlushStreamOperation>());  // marks the hook
  }

 private:
  PinRecorder& hooks_;
};

TEST_F(OWSourcePin, ALateSinkIsGivenTheLastStartAloneBeforeItsLinkIsReported) {
  const auto pin = NewPin<TReplayingSource>(*producer, downstream);
  const auto early = NewSink(*consumer, {&kChannel}, downstream.Handler());
  pin->Connect(*early);
  const IOWNotifyOperation start = Make<TOWStartRateOperation>(8000.0);
  // Two starts are sent, and only the later one, the rate start, is replayed.
  pin->Notify(Make<TOWStartOperation>());
  pin->Notify(start);
  pin->Notify(Make<TOWFlushStreamOperation>());
  downstream.Clear();

  const auto late = NewSink(*consumer, {&kChannel}, downstream.Handler());
  pin->Connect(*late);
  auto received = downstream.Received();
  // The late sink first gets the remembered start, marked last because it is the only recipient,
  // and then IntConnect runs.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].pin, late.get());
  EXPECT_EQ(received[0].operation, start);
  EXPECT_EQ(received[0].state, kLast);
  EXPECT_EQ(ClassNameOf(*received[1].operation), "TOWFlushStreamOperation");  // the hook

  // The positioned path replays the same way; after a stop nothing is replayed.
  downstream.Clear();
  const auto placed = NewSink(*consumer, {&kChannel}, downstream.Handler());
  // ConnectAfter places the sink after early and replays the same start before the hook.
  pin->ConnectAfter(*placed, early.get());
  ASSERT_EQ(downstream.Received().size(), 2u);
  EXPECT_EQ(downstream.Received()[0].operation, start);
  // After the end-stop no start is replayed, so the next link only runs the hook.
  pin->Notify(Make<TOWEndStopOperation>());
  downstream.Clear();
  const auto afterStop = NewSink(*consumer, {&kChannel}, downstream.Handler());
  pin->Connect(*afterStop);
  EXPECT_EQ(downstream.Names(), std::vector<std::string>{"TOWFlushStreamOperation"});
}

// NotifyPin delivers to one sink, marked last. It does not count as a start to replay, so a later
// link receives nothing, and a sink not linked to the source gets an empty result.
TEST_F(OWSourcePin, NotifyPinReachesOneSinkAndIsNotRemembered) {
  const auto first = LinkedSink();
  const auto second = LinkedSink();
  source->NotifyPin(*second, Make<TOWStartOperation>());
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].pin, second.get());
  EXPECT_EQ(received[0].state, kLast);
  downstream.Clear();
  const auto late = LinkedSink();
  EXPECT_TRUE(downstream.Received().empty());
  EXPECT_TRUE(
      source->NotifyPin(*NewSink(*consumer, {&kChannel}), Make<TOWStopOperation>()).Empty());
}

TEST_F(OWSourcePin, EnumeratesItsSinksInLinkOrder) {
  EXPECT_FALSE(source->IsConnected());
  const auto a = LinkedSink();
  const auto b = LinkedSink();
  const auto c = NewSink(*consumer, {&kChannel});
  // ConnectAfter inserts after the given sink, or at the front when given null; calling Connect on
  // a sink that is already linked is ignored.
  source->ConnectAfter(*c, a.get());
  source->Connect(*a);  // linked already: nothing changes
  ASSERT_EQ(source->SinkCount(), 3);
  EXPECT_EQ(&source->GetSink(0), a.get());
  EXPECT_EQ(&source->GetSink(1), c.get());
  EXPECT_EQ(&source->GetSink(2), b.get());
  EXPECT_THROW(source->GetSink(3), EListError);
  EXPECT_THROW(source->GetSink(-1), EListError);
  EXPECT_TRUE(source->IsConnected());
  EXPECT_TRUE(c->IsConnected());
  EXPECT_EQ(c->Source(), source.get());

  const auto d = NewSink(*consumer, {&kChannel});
  source->ConnectAfter(*d, nullptr);
  EXPECT_EQ(&source->GetSink(0), d.get());

  // With d the source has four sinks: unlinking c leaves three, and a sink can also end its own
  // link with Disconnect.
  source->UnlinkSink(*c);
  EXPECT_EQ(source->SinkCount(), 3);
  EXPECT_FALSE(c->IsConnected());
  EXPECT_EQ(c->Source(), nullptr);
  b->Disconnect();
  EXPECT_EQ(source->SinkCount(), 2);
  // Disconnect on the source ends every remaining link.
  source->Disconnect();
  EXPECT_FALSE(source->IsConnected());
  EXPECT_FALSE(a->IsConnected());
}

// A sink has at most one source, so linking it elsewhere removes it from the first.
TEST_F(OWSourcePin, LinkingASinkToAnotherSourceUnlinksItFromTheFirst) {
  const auto sink = LinkedSink();
  const PinPtr<TOWDispatchSourcePin> other = NewSource(*producer, {&kChannel});
  other->Connect(*sink);
  EXPECT_FALSE(source->IsConnected());
  EXPECT_EQ(sink->Source(), other.get());
}

TEST_F(OWSourcePin, FreeingAPinEndsItsLinksWithoutCallingItsOwnHandler) {
  auto sink = LinkedSink();
  auto other = LinkedSink();
  // Freeing a sink removes it from the source's list, and freeing the source then unlinks the
  // rest; the empty recorder shows nothing was delivered on the way.
  sink.reset();
  EXPECT_EQ(source->SinkCount(), 1);
  source.reset();
  EXPECT_FALSE(other->IsConnected());
  EXPECT_TRUE(downstream.Received().empty());
}

TEST_F(OWSourcePin, ASinkSendsUpstreamToItsSourcesHandlerInsideItsWriteSection) {
  int producerLevels = -1;
  int consumerLevels = -1;
  const PinPtr<TOWDispatchSourcePin> pin =
      NewSource(*producer, {&kChannel}, upstream.Handler([&](const ReceivedOperation&) {
        producerLevels = LevelsHeld(producer->Lock());
        consumerLevels = LevelsHeld(consumer->Lock());
        return kChanged;
      }));
  const auto sink = NewSink(*consumer, {&kChannel});
  const IOWNotifyOperation query = Make<TOWQueryStreamOperation>();
  EXPECT_TRUE(sink->Notify(query).Empty());  // not linked: nothing happens
  EXPECT_TRUE(upstream.Received().empty());

  pin->Connect(*sink);
  {
    // The consumer holds one write level, which the sink gives up for the upstream call and has
    // back afterwards.
    const runtime::LockSection held = consumer->Lock().WriteLock();
    EXPECT_EQ(sink->Notify(query), kChanged);
    EXPECT_EQ(LevelsHeld(consumer->Lock()), 1);
  }
  // The source's handler ran inside one level of the producer's lock.
  EXPECT_EQ(producerLevels, 1);
  EXPECT_EQ(consumerLevels, 0);  // the sink's owner gave its lock up for the call
  const auto received = upstream.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].pin, pin.get());
  EXPECT_EQ(received[0].state, kLast);
  EXPECT_EQ(received[0].operation, query);

  const testing_support::HeldStop stop(consumer->Lock());
  EXPECT_TRUE(sink->Notify(query).Empty());  // no read section while a stop is pending
  EXPECT_EQ(upstream.Received().size(), 1u);
}

TEST_F(OWSourcePin, AnUpstreamFailureIsDroppedAndWrittenOnce) {
  consumer->SetName("ALAudioOut1");
  testing_support::RecordedDiagnostics diagnostics;
  const PinPtr<TOWDispatchSourcePin> pin =
      NewSource(*producer, {&kChannel},
                [](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation&)
                    -> TOWNotifyResult { throw std::runtime_error("source failure"); });
  // The source's handler throws, so Notify on the sink returns an empty result and the diagnostic
  // names the sink's owner.
  const auto sink = NewSink(*consumer, {&kChannel});
  pin->Connect(*sink);
  TOWNotifyResult result{TOWNotifyResultItem::nrDataChanged};
  EXPECT_NO_THROW(result = sink->Notify(Make<TOWFlushStreamOperation>()));
  EXPECT_TRUE(result.Empty());
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{
                "An operation sent upstream by a sink pin of ALAudioOut1 gave up: source failure"});
}

TEST_F(OWSourcePin, TheAnswerToAQueryArrivesBeforeTheQueryReturns) {
  const PinPtr<TOWDispatchSourcePin> pin =
      NewSource(*producer, {&kChannel}, upstream.Handler([&](const ReceivedOperation& r) {
        // The source answers a query by notifying downstream from within its handler, so the
        // sink's recorder already holds the answer when sink->Notify returns.
        if (r.operation->IsType<TOWQueryStreamOperation>()) {
          static_cast<TOWDispatchSourcePin*>(r.pin)->Notify(Make<TOWIgnoreStreamOperation>());
        }
        return TOWNotifyResult();
      }));
  const auto sink = NewSink(*consumer, {&kChannel}, downstream.Handler());
  pin->Connect(*sink);
  sink->Notify(Make<TOWQueryStreamOperation>());
  EXPECT_EQ(downstream.Names(), std::vector<std::string>{"TOWIgnoreStreamOperation"});
}

TEST_F(OWSourcePin, ASinkClaimsAPumpRequestThatTheSourceReadsBack) {
  const int generator = 0;
  const int outputDevice = 0;
  const auto bystander = LinkedSink();
  // A sink writes into the request it receives; being the same object, the request shows the claim
  // to the sender after Notify.
  const auto claimant = LinkedSink([&](const ReceivedOperation& r) {
    if (auto* request = r.operation->As<TOWPumpRequestOperation>()) {
      request->Pump = &outputDevice;
      request->PumpType = TOWPumpType::ptHardware;
      request->PumpPriority = 5;
    }
    return TOWNotifyResult();
  });
  const auto request =
      Make<TOWPumpRequestOperation>(&generator, TOWPumpType::ptMaster, 0u, 97.65625);
  source->Notify(request);
  EXPECT_EQ(request->Pump, &outputDevice);
  EXPECT_EQ(request->PumpType, TOWPumpType::ptHardware);
  EXPECT_EQ(request->PumpPriority, 5u);
  // The sink did not write DesiredRate, so it keeps the value it was made with.
  EXPECT_EQ(request->DesiredRate, 97.65625);
}

}  // namespace
}  // namespace vx::pin_tests

/*
 * Tests the source pins of the SL stream family. It covers their type lists and the replay of a
 * stored start, and of a ranged pin's range, to sinks linked mid-stream. It also covers how
 * buffers, stops and plain values fan out to every sink, and what an unlinked or freed pin sends.
 * Further tests show that a throwing sink or a feedback loop does not break delivery, and cover
 * clock links and display names. Sources made by the fixture run an OnConnect that puts a flush
 * straight into the downstream recorder and counts the call. Because of that, the flush shows, in
 * received order, when OnConnect ran relative to the replayed operations.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "BufferTesting.h"
#include "PinTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/rtl/Exceptions.h"

namespace vx::testing_pins {
namespace {

using testing_buffers::Real;
using Names = std::vector<std::string>;

class SLOWSourcePins : public testing::Test {
 protected:
  PinRecorder upstream;
  PinRecorder downstream;
  ComponentPtr producer = NewPinOwner();
  ComponentPtr consumer = NewPinOwner();
  // Counts the OnConnect calls of sources made by the fixture.
  int connects = 0;

  // A source whose OnConnect is recorded downstream as a flush on the source pin.
  template <class Pin>
  PinPtr<Pin> NewSource() {
    return NewPin<Pin>(
        producer.get(), producer->LockPtr(), nullptr, upstream.Handler(), [this](TOWBasicPin& pin) {
          // The flush is tagged IOWSLRealStream whatever the source's class, and it is handed to
          // the recorder directly rather than sent through a sink.
          downstream.Handler()(pin, IOWSLRealStream, {}, Make<TOWFlushStreamOperation>());
          ++connects;
        });
  }
  template <class Pin = TSLOWRealSinkPin>
  PinPtr<Pin> NewSink() {
    return NewPin<Pin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  }
};

TEST_F(SLOWSourcePins, ListTheirTypesInTheirClassesOrder) {
  // A bare source built with false and nullptr instead of the fixture's handlers.
  const auto plain =
      NewPin<TSLOWSourcePin>(producer.get(), producer->LockPtr(), nullptr, false, nullptr);
  EXPECT_EQ(TypeNames(*plain), Names{"IOWSLUniversalStream"});
  // Implements answers true for IOWSLGenericStream even though TypeNames lists only the universal
  // type.
  EXPECT_TRUE(plain->Implements(IOWSLGenericStream));
  // Typed sources list the clock stream first, then the universal type, then their own types in
  // class order.
  EXPECT_EQ(TypeNames(*NewSource<TSLOWIntegerSourcePin>()),
            (Names{"IOWClockStream", "IOWSLUniversalStream", "IOWSLIntegerStream"}));
  EXPECT_EQ(TypeNames(*NewSource<TSLOWRealSourcePin>()),
            (Names{"IOWClockStream", "IOWSLUniversalStream", "IOWFloatStream", "IOWRealStream",
                   "IOWSLRealStream"}));
  EXPECT_EQ(TypeNames(*NewSource<TSLOWRealRangedSourcePin>()),
            (Names{"IOWClockStream", "IOWSLUniversalStream", "IOWFloatStream", "IOWRealStream",
                   "IOWSLRealStream", "IOWSLRealRangedStream"}));
  EXPECT_EQ(TypeNames(*NewSource<TSLOWComboRealSourcePin>()),
            (Names{"IOWClockStream", "IOWSLUniversalStream", "IOWFloatStream", "IOWRealStream",
                   "IOWSLRealStream"}));
  // For these three classes only the final, most derived entry is checked.
  EXPECT_EQ(TypeNames(*NewSource<TSLOWBinarySourcePin>()).back(), "IOWSLBinaryStream");
  EXPECT_EQ(TypeNames(*NewSource<TSLOWComplexSourcePin>()).back(), "IOWSLComplexStream");
  EXPECT_EQ(TypeNames(*NewSource<TSLOWRealMatrixSourcePin>()).back(), "IOWSLRealMatrixStream");
}

TEST_F(SLOWSourcePins, ALateSinkGetsTheStartBeforeOnConnectAndNoneAfterAStop) {
  const auto source = NewSource<TSLOWRealSourcePin>();
  const auto early = NewSink();
  source->Connect(*early);
  EXPECT_EQ(connects, 1);
  // The start is kept so the replay can be compared against the same handle rather than by class
  // name alone.
  const IOWNotifyOperation start = Make<TOWStartSampleRateOperation>(44100.0);
  source->Notify(start);
  // This buffer goes to the early sink only; the late sink's two operations show it is not
  // replayed.
  source->SubmitBuffer(Real({1, 2}));
  downstream.Clear();

  const auto late = NewSink();
  source->Connect(*late);
  const auto received = downstream.Received();
  // The late sink gets exactly two operations: the stored start, tagged as the SL real stream, and
  // then the flush from OnConnect, so the replay happens before OnConnect.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].pin, late.get());
  EXPECT_EQ(received[0].operation, start);
  EXPECT_EQ(*received[0].type, IOWSLRealStream);
  EXPECT_EQ(ClassNameOf(*received[1].operation), "TOWFlushStreamOperation");  // OnConnect

  // Stop discards the stored start, so the next sink gets only its OnConnect flush.
  source->Stop();
  downstream.Clear();
  const auto afterStop = NewSink();
  source->Connect(*afterStop);
  EXPECT_EQ(downstream.Names(), Names{"TOWFlushStreamOperation"});
}

TEST_F(SLOWSourcePins, SubmitBufferSendsTheBufferItselfToEverySink) {
  const auto source = NewSource<TSLOWRealSourcePin>();
  const auto first = NewSink();
  const auto second = NewSink<TSLOWComboRealIntMatrixSinkPin>();
  source->Connect(*first);
  source->Connect(*second);
  downstream.Clear();
  const IPtr<TSLRealBuffer> buffer = Real({1, 2, 3});
  // Each sink should get a supplied-buffer operation whose Value is this very buffer and whose
  // Samples is 3, one per item. The combo sink also gets it tagged as the SL real stream.
  source->SubmitBuffer(buffer);
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 2u);
  for (const ReceivedOperation& r : received) {
    const auto* supplied = r.operation->As<TOWSuppliedBufferOperation>();
    ASSERT_NE(supplied, nullptr);
    EXPECT_EQ(supplied->Value.Get(), buffer.Get());
    EXPECT_EQ(supplied->Samples, 3);
    EXPECT_EQ(*r.type, IOWSLRealStream);
  }
}

TEST_F(SLOWSourcePins, StopsEndStopsAndFileEndsReachEverySink) {
  const auto source = NewSource<TSLOWIntegerSourcePin>();
  const auto sink = NewSink<TSLOWIntegerSinkPin>();
  source->Connect(*sink);
  downstream.Clear();
  // Each of the three calls sends its own operation to the sink, in call order.
  source->Stop();
  source->EndStop();
  source->FileEndNoStop();
  EXPECT_EQ(downstream.Names(),
            (Names{"TOWStopOperation", "TOWEndStopOperation", "TOWFileEndNoStopOperation"}));
}

TEST_F(SLOWSourcePins, AnUnlinkedSinkAloneIsSentAStop) {
  const auto source = NewSource<TSLOWRealSourcePin>();
  const auto kept = NewSink();
  auto unlinked = NewSink();
  source->Connect(*kept);
  source->Connect(*unlinked);
  downstream.Clear();
  // Disconnecting one sink sends a stop to that sink only, and the source's sink count drops from
  // 2 to 1.
  unlinked->Disconnect();
  auto received = downstream.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].pin, unlinked.get());
  EXPECT_TRUE(received[0].operation->IsType<TOWStopOperation>());
  EXPECT_EQ(source->SinkCount(), 1);

  // A sink pin that is freed is not handed its own stop; a source that is freed
  // stops its remaining sinks.
  source->Connect(*unlinked);
  downstream.Clear();
  unlinked.reset();
  EXPECT_TRUE(downstream.Received().empty());
  // gone is linked only to kept, so freeing it yields exactly one stop, delivered to kept.
  PinPtr<TSLOWRealSourcePin> gone = NewSource<TSLOWRealSourcePin>();
  gone->Connect(*kept);
  downstream.Clear();
  gone.reset();
  EXPECT_EQ(downstream.Names(), Names{"TOWStopOperation"});
}

TEST_F(SLOWSourcePins, PlainValueSinksGetEachBuffersLastItemAndNothingElse) {
  const auto source = NewSource<TSLOWRealSourcePin>();
  // Sinks of the plain double and plain float stream types, linked in this order, so the doubles
  // sink is served first for each operation.
  const auto doubles = NewPlainSink(*consumer, IOWRealStream, downstream.Handler());
  const auto singles = NewPlainSink(*consumer, IOWFloatStream, downstream.Handler());
  source->Connect(*doubles);
  source->Connect(*singles);
  downstream.Clear();
  source->Notify(Make<TOWStartSampleRateOperation>(8000.0));
  source->SubmitBuffer(Real({0.5, 1.25, 3.1}));
  source->SubmitBuffer(Real({}));  // the range error of the empty buffer is dropped
  // Neither the start nor the stop reaches a plain sink. The only operations are the last item of
  // the first buffer, 3.1, which the doubles sink gets as a double and the singles sink as a
  // float, 3.1f.
  source->Stop();

  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].pin, doubles.get());
  EXPECT_EQ(*received[0].type, IOWRealStream);
  ASSERT_TRUE(received[0].operation->IsType<TOWTypedSuppliedOperation<double>>());
  EXPECT_EQ(received[0].operation->As<TOWTypedSuppliedOperation<double>>()->Value, 3.1);
  EXPECT_EQ(received[1].pin, singles.get());
  EXPECT_EQ(*received[1].type, IOWFloatStream);
  ASSERT_TRUE(received[1].operation->IsType<TOWTypedSuppliedOperation<float>>());
  EXPECT_EQ(received[1].operation->As<TOWTypedSuppliedOperation<float>>()->Value, 3.1f);
}

TEST_F(SLOWSourcePins, WithoutFloatUseAPlainValueSinkGetsNothing) {
  // The final false argument turns off delivery to plain sinks: not even the buffer's last item
  // arrives.
  const auto source = NewPin<TSLOWRealSourcePin>(producer.get(), producer->LockPtr(), nullptr,
                                                 nullptr, nullptr, false);
  const auto doubles = NewPlainSink(*consumer, IOWRealStream, downstream.Handler());
  source->Connect(*doubles);
  source->Notify(Make<TOWStartOperation>());
  source->SubmitBuffer(Real({1}));
  EXPECT_TRUE(downstream.Received().empty());
}

// Every operation goes to the three sinks in link order: doubles, singles, signal. Four operations
// times three sinks gives 12 entries. Entries 0 to 2 are the start; 3 to 5 are the buffer's last
// item 7 as a double and a float, then the buffer itself; 6 to 8 are 1.5 as a double, a float, and
// a double; 9 to 11 are 0.25 as a double, a float, and a float.
TEST_F(SLOWSourcePins, AComboSourceGivesPlainValueSinksEveryOperation) {
  const auto source = NewSource<TSLOWComboRealSourcePin>();
  const auto doubles = NewPlainSink(*consumer, IOWRealStream, downstream.Handler());
  const auto singles = NewPlainSink(*consumer, IOWFloatStream, downstream.Handler());
  const auto signal = NewSink();
  source->Connect(*doubles);
  source->Connect(*singles);
  source->Connect(*signal);
  downstream.Clear();

  source->Notify(Make<TOWStartOperation>());
  source->SubmitBuffer(Real({2, 7}));
  source->SubmitReal(1.5);
  source->SubmitFloat(0.25f);
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 12u);
  // Reads a value of either precision as a double, so one comparison serves both kinds of entry.
  const auto valueAt = [&](std::size_t i) {
    const auto& op = received[i].operation;
    if (const auto* d = op->As<TOWTypedSuppliedOperation<double>>()) return d->Value;
    return static_cast<double>(op->As<TOWTypedSuppliedOperation<float>>()->Value);
  };
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(received[i].operation->IsType<TOWStartOperation>());
  // The buffer: its last item to the plain sinks, the buffer itself to the signal sink.
  EXPECT_EQ(valueAt(3), 7.0);
  EXPECT_TRUE(received[4].operation->IsType<TOWTypedSuppliedOperation<float>>());
  EXPECT_EQ(valueAt(4), 7.0);
  EXPECT_TRUE(received[5].operation->IsType<TOWSuppliedBufferOperation>());
  // Plain values reach the plain sinks each in its own precision, the signal sink unchanged.
  EXPECT_EQ(valueAt(6), 1.5);
  EXPECT_TRUE(received[7].operation->IsType<TOWTypedSuppliedOperation<float>>());
  EXPECT_EQ(valueAt(7), 1.5);
  EXPECT_TRUE(received[8].operation->IsType<TOWTypedSuppliedOperation<double>>());
  EXPECT_TRUE(received[9].operation->IsType<TOWTypedSuppliedOperation<double>>());
  EXPECT_EQ(valueAt(9), 0.25);
  EXPECT_EQ(valueAt(10), 0.25);
  EXPECT_TRUE(received[11].operation->IsType<TOWTypedSuppliedOperation<float>>());
}

TEST_F(SLOWSourcePins, ARangedPinGivesLateSinksItsRangeAfterTheStartUntilAStop) {
  const auto source = NewSource<TSLOWRealRangedSourcePin>();
  // A start and a range from 0 to 9362.29; the ranged pin stores both for sinks that link later.
  const IOWNotifyOperation start = Make<TOWStartSpectrumOperation>(44100.0);
  const IOWNotifyOperation range = Make<TOWTypedSuppliedRangeOperation<double>>(0.0, 9362.29);
  source->Notify(start);
  source->Notify(range);
  source->SubmitBuffer(Real({1}));
  // Two late sinks in a row show that the replay does not use up the stored start and range: each
  // sink gets the start, the range tagged as the SL real stream, and then the OnConnect flush.
  for (int late = 0; late < 2; ++late) {
    downstream.Clear();
    const auto sink = NewSink<TSLOWComboRealIntMatrixSinkPin>();
    source->Connect(*sink);
    const auto received = downstream.Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].operation, start);
    EXPECT_EQ(received[1].operation, range);
    EXPECT_EQ(*received[1].type, IOWSLRealStream);
    EXPECT_EQ(ClassNameOf(*received[2].operation), "TOWFlushStreamOperation");  // OnConnect
  }
  // After the stop, neither the start nor the range is replayed, only the flush.
  source->Stop();
  downstream.Clear();
  const auto afterStop = NewSink();
  source->Connect(*afterStop);
  EXPECT_EQ(downstream.Names(), Names{"TOWFlushStreamOperation"});
}

TEST_F(SLOWSourcePins, ASinkThatThrowsDoesNotKeepTheNextFromItsBuffer) {
  const auto source = NewSource<TSLOWRealSourcePin>();
  // This handler throws for every operation, and it records nothing.
  const auto failing = NewPin<TSLOWRealSinkPin>(
      consumer.get(), consumer->LockPtr(),
      [](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
         const IOWNotifyOperation&) -> TOWNotifyResult { throw std::runtime_error("failure"); });
  const auto next = NewSink();
  source->Connect(*failing);
  source->Connect(*next);
  downstream.Clear();
  // The exception stays inside the source: the call returns normally and the next sink still gets
  // its buffer, the only entry recorded.
  EXPECT_NO_THROW(source->SubmitBuffer(Real({1})));
  EXPECT_EQ(downstream.Names(), Names{"TOWSuppliedBufferOperation"});
}

TEST_F(SLOWSourcePins, ASubmissionThatFeedsBackEndsAtTheNestingLimit) {
  const auto source = NewSource<TSLOWRealSourcePin>();
  int handled = 0;
  bool stopRaised = false;
  // Every handler call submits again from inside itself, so the submissions nest one level deeper
  // each time. The 201st call is the deepest the source allows. Inside it, Stop hits the limit and
  // raises EOWException to its caller, while the SubmitBuffer is dropped. The count ends at
  // exactly 201, and the outer SubmitBuffer returns without throwing.
  const auto sink = NewPin<TSLOWRealSinkPin>(
      consumer.get(), consumer->LockPtr(),
      [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation&) {
        if (++handled == 201) {
          try {
            source->Stop();  // the limit reaches the caller of Stop
          } catch (const EOWException&) {
            stopRaised = true;
          }
        }
        source->SubmitBuffer(Real({1}));  // the limit is dropped here
        return TOWNotifyResult();
      });
  source->Connect(*sink);
  EXPECT_NO_THROW(source->SubmitBuffer(Real({1})));
  EXPECT_EQ(handled, 201);
  EXPECT_TRUE(stopRaised);
}

TEST_F(SLOWSourcePins, ClockLinksCarryOperationsUnchangedAndAnswerNothing) {
  const auto source = NewSource<TSLOWIntegerSourcePin>();
  // The clock sink's handler answers nrDataChanged, yet the Notify below returns an empty result.
  const auto clock =
      NewPlainSink(*consumer, IOWClockStream, downstream.Handler([](const ReceivedOperation&) {
        return TOWNotifyResult{TOWNotifyResultItem::nrDataChanged};
      }));
  source->Connect(*clock);
  downstream.Clear();
  const IOWNotifyOperation tick = Make<TOWClockOperation>(512);
  // On a clock link the tick passes through as the same operation, tagged IOWClockStream, and no
  // answer comes back from the sink.
  EXPECT_TRUE(source->Notify(tick).Empty());
  const auto received = downstream.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(*received[0].type, IOWClockStream);
  EXPECT_EQ(received[0].operation, tick);
}

TEST_F(SLOWSourcePins, ShowTheLibrarysDisplayNameWithoutANameOfTheirOwn) {
  // A pin without a name of its own returns the library name it is given.
  EXPECT_EQ(NewSource<TSLOWRealSourcePin>()->DisplayNameOfPin("OutputPin"), "OutputPin");
  EXPECT_EQ(NewSink()->DisplayNameOfPin("RawInputPin"), "RawInputPin");
  // AttributedPinName gives the attribute when the pin name matches the library name, and "Raw"
  // plus the attribute when the pin name is "Raw" plus the library name ("RawOutputPin" gives
  // "RawAudio"). It gives empty text for an unrelated pin name or an empty attribute.
  EXPECT_EQ(AttributedPinName("Audio", "OutputPin", "OutputPin"), "Audio");
  EXPECT_EQ(AttributedPinName("Audio", "RawOutputPin", "OutputPin"), "RawAudio");
  EXPECT_EQ(AttributedPinName("Audio", "InputPin", "OutputPin"), "");
  EXPECT_EQ(AttributedPinName("", "OutputPin", "OutputPin"), "");
}

}  // namespace
}  // namespace vx::testing_pins

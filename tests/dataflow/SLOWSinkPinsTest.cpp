/*
 * Tests the sink pins of the SL stream family: which stream types each sink class lists, which
 * type a link from each source carries, that a master pump travels upstream to the source, that a
 * plain-value source gets nothing upstream, and when the connect and disconnect callbacks run. The
 * fixture makes sources on one owner and sinks on another. Sinks hand what they receive to the
 * downstream recorder, and sources hand what comes back from their sinks to the upstream recorder.
 * Each test then reads what crossed a link from the recorder on the matching side.
 */
#include <gtest/gtest.h>

#include "BufferTesting.h"
#include "PinTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLStreamOperations.h"

namespace vx::testing_pins {
namespace {

using Names = std::vector<std::string>;

class SLOWSinkPins : public testing::Test {
 protected:
  // Records operations that reach a source from its linked sinks, such as a master pump.
  PinRecorder upstream;
  // Records every operation a sink pin receives, together with the stream type the link tagged it
  // with.
  PinRecorder downstream;
  // Sources and sinks get separate owners, and each pin is built with its owner and that owner's
  // lock pointer.
  ComponentPtr producer = NewPinOwner();
  ComponentPtr consumer = NewPinOwner();

  template <class Pin>
  PinPtr<Pin> NewSink(TOWPinEvent onConnect = {}, TOWPinEvent onDisconnect = {}) {
    return NewPin<Pin>(consumer.get(), consumer->LockPtr(), downstream.Handler(),
                       std::move(onConnect), std::move(onDisconnect));
  }
  template <class Pin>
  PinPtr<Pin> NewSource() {
    // The source gets no downstream handler; its fourth argument routes operations sent upstream
    // to it into the upstream recorder.
    return NewPin<Pin>(producer.get(), producer->LockPtr(), nullptr, upstream.Handler());
  }
};

// Every sink lists the universal type first, followed by its class's own types in declaration
// order; the plain sink lists only the universal type.
TEST_F(SLOWSinkPins, ListTheUniversalTypeThenTheirClassesDeclaredTypes) {
  EXPECT_EQ(TypeNames(*NewSink<TSLOWSinkPin>()), Names{"IOWSLUniversalStream"});
  EXPECT_EQ(TypeNames(*NewSink<TSLOWIntegerSinkPin>()),
            (Names{"IOWSLUniversalStream", "IOWSLIntegerStream"}));
  EXPECT_EQ(TypeNames(*NewSink<TSLOWRealSinkPin>()),
            (Names{"IOWSLUniversalStream", "IOWSLRealStream"}));
  EXPECT_EQ(TypeNames(*NewSink<TSLOWComboRealSinkPin>()),
            (Names{"IOWSLUniversalStream", "IOWSLRealStream", "IOWFloatStream", "IOWRealStream"}));
  EXPECT_EQ(TypeNames(*NewSink<TSLOWComboRealIntMatrixSinkPin>()),
            (Names{"IOWSLUniversalStream", "IOWSLRealStream", "IOWFloatStream", "IOWRealStream",
                   "IOWSLIntegerStream", "IOWIntegerStream", "IOWSLRealMatrixStream"}));
  EXPECT_EQ(TypeNames(*NewSink<TSLOWComplexSinkPin>()),
            (Names{"IOWSLUniversalStream", "IOWSLComplexStream"}));
  EXPECT_EQ(TypeNames(*NewSink<TSLOWRealComplexSinkPin>()),
            (Names{"IOWSLUniversalStream", "IOWSLRealStream", "IOWSLComplexStream"}));
}

// Each case links a source to a sink and sends one stop. The single operation the sink receives
// shows the type the link carries. The last case has an integer source and a real sink, which
// share only the universal type, so that type is carried.
TEST_F(SLOWSinkPins, LinksCarryTheSourcesMostSpecificTypeTheSinkTakes) {
  struct Case {
    PinPtr<TOWDispatchSourcePin> source;
    PinPtr<TOWDispatchSinkPin> sink;
    const TOWStreamType* carried;
  };
  Case cases[] = {
      {NewSource<TSLOWRealSourcePin>(), NewSink<TSLOWRealSinkPin>(), &IOWSLRealStream},
      {NewSource<TSLOWRealRangedSourcePin>(), NewSink<TSLOWComboRealIntMatrixSinkPin>(),
       &IOWSLRealStream},
      {NewSource<TSLOWIntegerSourcePin>(), NewSink<TSLOWComboRealIntMatrixSinkPin>(),
       &IOWSLIntegerStream},
      {NewSource<TSLOWRealMatrixSourcePin>(), NewSink<TSLOWComboRealIntMatrixSinkPin>(),
       &IOWSLRealMatrixStream},
      {NewSource<TSLOWComplexSourcePin>(), NewSink<TSLOWRealComplexSinkPin>(), &IOWSLComplexStream},
      {NewSource<TSLOWComboRealSourcePin>(), NewSink<TSLOWComboRealSinkPin>(), &IOWSLRealStream},
      {NewSource<TSLOWIntegerSourcePin>(), NewSink<TSLOWRealSinkPin>(), &IOWSLUniversalStream},
  };
  for (Case& c : cases) {
    // The recorder is shared by every case, so it is emptied first and each count covers one link
    // only.
    downstream.Clear();
    c.source->Connect(*c.sink);
    c.source->Notify(Make<TOWStopOperation>());
    // Asserting the count before indexing ends the case early if no operation arrived.
    ASSERT_EQ(downstream.Received().size(), 1u);
    EXPECT_EQ(*downstream.Received()[0].type, *c.carried) << c.carried->name;
  }
}

TEST_F(SLOWSinkPins, AMasterPumpReachesTheSourcesHandler) {
  // Only the address of mixer matters here: it must come back unchanged as the pump's Pump
  // pointer.
  const int mixer = 0;
  const auto source = NewSource<TSLOWRealSourcePin>();
  const auto sink = NewSink<TSLOWRealSinkPin>();
  source->Connect(*sink);
  sink->MasterPump(&mixer);
  const auto received = upstream.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].pin, source.get());
  // A master pump reaches the source marked as the last iteration.
  EXPECT_EQ(received[0].state, TOWNotifyState{TOWNotifyStateItem::nsLastIteration});
  const auto* pump = received[0].operation->As<TOWMasterPumpOperation>();
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(pump->Pump, &mixer);
}

TEST_F(SLOWSinkPins, SendNothingUpstreamToASourceOfPlainValues) {
  // A source built over the plain IOWRealStream type rather than an SL stream.
  const auto plain = NewPlainSource(*producer, IOWRealStream, upstream.Handler());
  const auto sink = NewSink<TSLOWComboRealSinkPin>();
  plain->Connect(*sink);
  // Even a master pump sent from a combo sink produces nothing upstream when the source carries
  // plain values.
  sink->MasterPump(nullptr);
  EXPECT_TRUE(upstream.Received().empty());
  plain->Notify(Make<TOWTypedSuppliedOperation<double>>(2.0));
  // The link still works downstream: a plain double value reaches the sink as a typed supplied
  // operation.
  EXPECT_EQ(downstream.Names(), Names{"TOWTypedSuppliedOperation<double>"});
}

TEST_F(SLOWSinkPins, ReportEachLinkMadeAndEnded) {
  Names events;
  // Each callback checks IsConnected, so "connect" proves the link already exists when OnConnect
  // runs and "disconnect" proves it is gone when OnDisconnect runs; a "?" would mark the wrong
  // state.
  const auto sink = NewSink<TSLOWRealSinkPin>(
      [&](TOWBasicPin& pin) { events.push_back(pin.IsConnected() ? "connect" : "?"); },
      [&](TOWBasicPin& pin) { events.push_back(pin.IsConnected() ? "?" : "disconnect"); });
  const auto source = NewSource<TSLOWRealSourcePin>();
  source->Connect(*sink);
  source->UnlinkSink(*sink);
  EXPECT_EQ(events, (Names{"connect", "disconnect"}));
}

}  // namespace
}  // namespace vx::testing_pins

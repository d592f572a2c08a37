/*
 * Tests the shared behaviour of a real-valued generator through a counting subclass that fills
 * buffer n with the value n, wired to a recording sink. Enabling a slave sends two pump requests
 * and, once the sink claims them, a sample-rate start and a pump start; each master pump then
 * makes one buffer. Other tests cover stopping by disabling, by the fill or from downstream, and
 * stream queries. They also check that a buffer size takes effect at the next start, that setters
 * clamp their values, that a loaded generator starts, and that an external clock drives the
 * generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "StreamTesting.h"
#include "audio/SLCommonGen.h"
#include "dataflow/SLStreamOperations.h"

namespace vx {
namespace {

using Names = std::vector<std::string>;
using testing_audio::RealSink;

// Fills buffer n with the value n; asks to stop on buffer `stopAt`.
class TCountingGen : public TSLCommonRealGen {
 public:
  using TSLCommonRealGen::TSLCommonRealGen;
  // -1 never matches, because filled starts at 0 and only grows, so by default the fill never asks
  // to stop.
  int stopAt = -1;
  // Counts the fills, and is also the value written into each buffer, so the first buffer holds 0
  // and the second holds 1.
  int filled = 0;

 protected:
  // The send flag is left untouched; stop is compared before the increment, so with stopAt 1 the
  // second fill asks to stop.
  void FillBuffer(TSLRealBuffer& buffer, bool&, bool& stop) override {
    buffer.SetValue(filled);
    stop = filled == stopAt;
    ++filled;
  }
};

class CommonGen : public testing::Test {
 protected:
  // The members are built before this body runs, so every test starts with the generator already
  // wired to the sink.
  CommonGen() { generator->OutputPin().Connect(sink.Pin()); }

  RealSink sink;
  // Created with no owner, so it is code-created and starts disabled.
  runtime::ComponentPtr<TCountingGen> generator{runtime::NewComponent<TCountingGen>(nullptr)};
};

TEST_F(CommonGen, ACodeCreatedGeneratorStartsDisabled) {
  EXPECT_FALSE(generator->Enabled());
  EXPECT_FALSE(generator->IsRunning());
  EXPECT_TRUE(sink.Names().empty());
}

TEST_F(CommonGen, ItsOutputPinDependsOnItsClockPin) {
  EXPECT_EQ(generator->OutputPin().FunctionSources(),
            std::vector<TOWBasicPin*>{&generator->ClockPin()});
}

TEST_F(CommonGen, ASlaveSendsItsRequestTwiceStartsAndAsksTheWinnerToPump) {
  sink.ClaimPumpRequests();
  generator->SetEnabled(true);
  EXPECT_EQ(sink.Names(), (Names{"TOWPumpRequestOperation", "TOWPumpRequestOperation",
                                 "TOWStartSampleRateOperation", "TOWStartPumpOperation"}));
  for (const TOWPumpRequestOperation* request : sink.Received<TOWPumpRequestOperation>()) {
    EXPECT_EQ(request->DesiredRate, 97.65625);  // 100000 Hz / 1024 samples
    EXPECT_EQ(request->PumpType, TOWPumpType::ptMaster);
    EXPECT_EQ(request->PumpPriority, 0u);
  }
  EXPECT_EQ(sink.Received<TOWStartSampleRateOperation>()[0]->SampleRate, 100000);
  EXPECT_EQ(sink.Received<TOWStartPumpOperation>()[0]->Pump, sink.PumpId());
  EXPECT_TRUE(generator->IsRunning());
  EXPECT_TRUE(sink.Buffers().empty());  // a slave makes buffers only when pumped
}

TEST_F(CommonGen, OneMasterPumpMakesOneBufferWhateverPathItTakes) {
  sink.ClaimPumpRequests();
  generator->SetEnabled(true);
  // MasterPump hands back the operation it sent, so the same operation can be delivered a second
  // time.
  const IOWNotifyOperation pump = sink.MasterPump();
  sink.Pin().Notify(pump);  // the same operation again: no second buffer
  sink.MasterPump();
  sink.Pin().Notify(Make<TOWMasterPumpOperation>(nullptr));  // not the winner
  const std::vector<IPtr<TSLRealBuffer>> buffers = sink.Buffers();
  // Only the two MasterPump calls count; the replayed operation and the foreign pump add nothing,
  // so the values are 0 and 1 from filled.
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(buffers[0]->GetSize(), 1024u);
  EXPECT_TRUE(buffers[0]->IsEqualToValue(0));
  EXPECT_TRUE(buffers[1]->IsEqualToValue(1));

  // After a restart the first master pump is served even with an ID seen before.
  generator->SetEnabled(false);
  // Enabling again runs a new pump election, so the old operation counts as the first pump and
  // makes a third buffer.
  generator->SetEnabled(true);
  sink.Pin().Notify(pump);
  EXPECT_EQ(sink.Buffers().size(), 3u);
}

TEST_F(CommonGen, DisablingStopsTheStreamRaisesOnStopAndEnablingRestarts) {
  sink.ClaimPumpRequests();
  std::vector<runtime::TComponent*> stops;
  // The handler receives the generator itself as its sender.
  generator->SetOnStop([&stops](runtime::TComponent& sender) { stops.push_back(&sender); });
  generator->SetEnabled(true);
  // Clearing here leaves only what disabling sends.
  sink.recorder.Clear();
  generator->SetEnabled(false);
  EXPECT_EQ(sink.Names(), Names{"TOWStopOperation"});
  EXPECT_EQ(stops, std::vector<runtime::TComponent*>{generator.get()});
  EXPECT_FALSE(generator->Enabled());
  EXPECT_FALSE(generator->IsRunning());
  // A pump that reaches a disabled generator makes no buffer.
  sink.MasterPump();
  EXPECT_TRUE(sink.Buffers().empty());

  sink.recorder.Clear();
  // Start alone restarts the stream, which sends exactly one new sample-rate start.
  generator->Start();
  EXPECT_EQ(sink.Received<TOWStartSampleRateOperation>().size(), 1u);
  EXPECT_TRUE(generator->IsRunning());
  // Clearing the handler means nothing after this point reaches the lambda, whose captured vector
  // ends with this test body.
  generator->SetOnStop(nullptr);
}

TEST_F(CommonGen, AFillThatAsksToStopEndsTheStreamAtOnce) {
  sink.ClaimPumpRequests();
  // Fill 0 runs normally and fill 1 asks to stop, so the third pump finds the generator disabled
  // and filled stays at 2.
  generator->stopAt = 1;
  generator->SetEnabled(true);
  sink.recorder.Clear();
  sink.MasterPump();
  sink.MasterPump();
  sink.MasterPump();
  EXPECT_EQ(sink.Names(), (Names{"buffer 1024", "buffer 1024", "TOWStopOperation"}));
  EXPECT_FALSE(generator->Enabled());
  EXPECT_EQ(generator->filled, 2);
}

TEST_F(CommonGen, AStopFromDownstreamStopsTheGenerator) {
  sink.ClaimPumpRequests();
  generator->SetEnabled(true);
  // The stop arrives on the sink's pin, travelling opposite to the buffers.
  sink.Pin().Notify(Make<TOWStopOperation>());
  EXPECT_FALSE(generator->IsRunning());
  EXPECT_FALSE(generator->Enabled());
}

TEST_F(CommonGen, OnlyADisabledGeneratorAnswersAStreamQueryWithAnIgnore) {
  // The generator is still disabled here, so it answers with an ignore.
  sink.Pin().Notify(Make<TOWQueryStreamOperation>());
  EXPECT_EQ(sink.Names(), Names{"TOWIgnoreStreamOperation"});
  sink.ClaimPumpRequests();
  generator->SetEnabled(true);
  sink.recorder.Clear();
  sink.Pin().Notify(Make<TOWQueryStreamOperation>());
  EXPECT_TRUE(sink.Names().empty());
}

TEST_F(CommonGen, StartRaisesOnStartWithTheBufferSize) {
  sink.ClaimPumpRequests();
  generator->SetBufferSize(256);
  std::vector<double> rates;
  // The second argument is named rate, but it carries the buffer size, as the expectation below
  // shows.
  generator->SetOnStart([&](runtime::TComponent&, double rate) { rates.push_back(rate); });
  generator->SetEnabled(true);
  EXPECT_EQ(rates, std::vector<double>{256});
  // 100000 / 256 = 390.625 Hz.
  EXPECT_EQ(sink.Received<TOWPumpRequestOperation>()[0]->DesiredRate, 100000.0 / 256);
}

// A slave's buffers and the rate its pump request asks for keep the buffer
// size the stream started with; the next start takes the size set meanwhile.
class CommonGenSizeChange
    : public CommonGen,
      public testing::WithParamInterface<std::pair<std::int32_t, std::int32_t>> {};

// The first run uses the size from; the size to is set mid-stream and must wait for the restart.
TEST_P(CommonGenSizeChange, ABufferSizeSetWhileRunningTakesEffectAtTheNextStart) {
  const auto [from, to] = GetParam();
  const auto buffer = [](std::int32_t size) { return "buffer " + std::to_string(size); };
  sink.ClaimPumpRequests();
  std::vector<double> starts;
  generator->SetOnStart([&](runtime::TComponent&, double size) { starts.push_back(size); });
  generator->SetBufferSize(from);
  generator->SetEnabled(true);
  generator->SetBufferSize(to);
  sink.recorder.Clear();
  sink.MasterPump();
  // A new sample-rate start triggers one fresh pump request, still at the old size; with from =
  // 1024 that is 97.65625 Hz.
  sink.Pin().Notify(Make<TOWStartSampleRateOperation>(100000));  // elects the pump anew
  EXPECT_EQ(sink.Names(), (Names{buffer(from), "TOWPumpRequestOperation"}));
  EXPECT_EQ(sink.Received<TOWPumpRequestOperation>()[0]->DesiredRate, 100000.0 / from);

  generator->SetEnabled(false);
  sink.recorder.Clear();
  // The restart takes the new size: with to = 256 both requests ask for 390.625 Hz.
  generator->SetEnabled(true);
  const auto requests = sink.Received<TOWPumpRequestOperation>();
  ASSERT_EQ(requests.size(), 2u);
  for (const TOWPumpRequestOperation* request : requests) {
    EXPECT_EQ(request->DesiredRate, 100000.0 / to);
  }
  sink.recorder.Clear();
  sink.MasterPump();
  EXPECT_EQ(sink.Names(), Names{buffer(to)});
  // OnStart fires once per start with that start's size.
  EXPECT_EQ(starts, (std::vector<double>{static_cast<double>(from), static_cast<double>(to)}));
}

// Both directions are tested, shrinking and growing.
INSTANTIATE_TEST_SUITE_P(Sizes, CommonGenSizeChange,
                         testing::Values(std::pair{1024, 256}, std::pair{256, 1024}));

TEST_F(CommonGen, SettersKeepTheirValuesInRange) {
  generator->SetSampleRate(0);
  EXPECT_EQ(generator->SampleRate(), 0.000001);
  generator->SetSampleRate(-5);
  EXPECT_EQ(generator->SampleRate(), 0);
  // Zero and negative sizes both end up at 1.
  generator->SetBufferSize(0);
  EXPECT_EQ(generator->BufferSize(), 1);
  generator->SetBufferSize(-3);
  EXPECT_EQ(generator->BufferSize(), 1);
  // Published properties are set by name from strings, and the enum is given by its identifier.
  runtime::SetPublished(*generator, "SampleRate", "48000");
  runtime::SetPublished(*generator, "BufferSize", "512");
  runtime::SetPublished(*generator, "ClockSource", "csExternal");
  runtime::SetPublished(*generator, "PumpPriority", "3");
  EXPECT_EQ(generator->SampleRate(), 48000);
  EXPECT_EQ(generator->BufferSize(), 512);
  EXPECT_EQ(generator->ClockSource(), TSLClockSource::csExternal);
  EXPECT_EQ(generator->PumpPriority(), 3u);
}

TEST(CommonGenLoading, AGeneratorStoredEnabledStartsWhenItsLoadingCompletes) {
  RealSink sink;
  runtime::ComponentPtr<runtime::TComponent> form(
      runtime::NewComponent<runtime::TComponent>(nullptr));
  // While its owner is loading, the generator must send nothing, even though it is already
  // connected.
  form->BeginLoading();
  auto* generator = runtime::NewComponent<TCountingGen>(form.get());
  generator->OutputPin().Connect(sink.Pin());
  sink.ClaimPumpRequests();
  EXPECT_TRUE(sink.Names().empty());
  // The generator starts on its own Loaded call; its Enabled flag is checked after the owner
  // finishes loading.
  generator->Loaded();
  EXPECT_TRUE(generator->IsRunning());
  form->Loaded();
  EXPECT_TRUE(generator->Enabled());
}

class ExternallyClockedGen : public CommonGen {
 protected:
  // Links an outside clock pin to the generator, whose clock source presumably defaults to
  // external, as the next test expects.
  ExternallyClockedGen() { clockSource->Connect(generator->ClockPin()); }

  testing_support::PinRecorder upstream;
  runtime::ComponentPtr<runtime::TLockComponent> clockOwner{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  // This initializer uses clockOwner and upstream, so both must stay declared above it.
  PinPtr<TOWDispatchSourcePin> clockSource = [this] {
    PinPtr<TOWDispatchSourcePin> pin = NewPin<TOWDispatchSourcePin>(
        clockOwner.get(), upstream.Handler(), nullptr, clockOwner->LockPtr());
    // Offers a clock stream so that the generator's clock pin can take its ticks.
    pin->AddStreamType(IOWClockStream, true, {});
    return pin;
  }();

  // Collects, in order, the Needed flags of the clock-needed operations the generator sends
  // upstream.
  std::vector<bool> ClockNeeded() const {
    std::vector<bool> needed;
    for (const auto& r : upstream.Received()) {
      if (const auto* op = r.operation->As<TOWClockNeededOperation>()) needed.push_back(op->Needed);
    }
    return needed;
  }
};

TEST_F(ExternallyClockedGen, MakesOneBufferPerTickAndTellsTheClockWhetherItIsNeeded) {
  generator->SetEnabled(true);
  EXPECT_EQ(sink.Names(), Names{"TOWStartSampleRateOperation"});  // no pump election
  EXPECT_EQ(ClockNeeded(), std::vector<bool>{true});
  clockSource->Notify(Make<TOWClockOperation>(1024));
  clockSource->Notify(Make<TOWClockOperation>(1024));
  // A direct Pump also makes a buffer, so two ticks plus one Pump give three buffers.
  generator->Pump();
  EXPECT_EQ(sink.Buffers().size(), 3u);

  clockSource->Notify(Make<TOWStartOperation>());  // anything else: answered with the need
  EXPECT_EQ(ClockNeeded(), (std::vector<bool>{true, true}));
  // Disabling tells the clock it is no longer needed, and later ticks make nothing.
  generator->SetEnabled(false);
  EXPECT_EQ(ClockNeeded(), (std::vector<bool>{true, true, false}));
  clockSource->Notify(Make<TOWClockOperation>(1024));
  EXPECT_EQ(sink.Buffers().size(), 3u);
}

TEST_F(ExternallyClockedGen, AnInternalClockSourceIgnoresTheLinkedClockPin) {
  sink.ClaimPumpRequests();
  // With an internal clock the linked clock pin is ignored: the generator runs the pump election,
  // and only a master pump makes a buffer.
  generator->SetClockSource(TSLClockSource::csInternal);
  generator->SetEnabled(true);
  EXPECT_EQ(sink.Received<TOWPumpRequestOperation>().size(), 2u);
  clockSource->Notify(Make<TOWClockOperation>(1024));
  EXPECT_TRUE(sink.Buffers().empty());
  sink.MasterPump();
  EXPECT_EQ(sink.Buffers().size(), 1u);
}

}  // namespace
}  // namespace vx

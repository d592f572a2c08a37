// The capture component against the virtual backend: the device choice and
// list, the pump election, the buffers queued and submitted, the stop
// sequence and every error, each checked in the backend's call log. The
// device's notices are handled on the component's own wave thread, so what
// follows a completion is waited for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceTesting.h"
#include "audio/ALAudioIn.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::WaitUntil;
using namespace testing_devices;

class AudioIn : public ::testing::Test {
 protected:
  AudioIn() {
    wave->SetDevices(WaveDirection::Capture, {"Mic A", "Mic B", "Mic C"});
    audioIn->AudioFormat().SetSampleRate(44100);
    audioIn->OutputPin().Connect(sink.Pin());
    audioIn->SetOnError(reports.ErrorHandler());
    audioIn->SetOnWarning(reports.WarningHandler());
  }

  // The device numbers opened, −1 for the default device, with their flags.
  std::vector<std::pair<std::int64_t, std::uint32_t>> Opened() {
    std::vector<std::pair<std::int64_t, std::uint32_t>> opened;
    for (const wave::VirtualCallRecord& r : wave->Log()) {
      if (r.call == VirtualCall::Open) opened.emplace_back(r.device, r.flags);
    }
    return opened;
  }
  std::size_t BuffersReceived() const { return sink.Buffers().size(); }
  // The calls of a start as the pump.
  static Names OpenedAndQueued() {
    Names calls{"Open", "Start"};
    for (int i = 0; i < 40; ++i) calls.insert(calls.end(), {"Prepare", "AddBuffer"});
    return calls;
  }

  runtime::ManualMainThreadExecutor executor;
  testing_support::ScopedVirtualWave wave;
  AudioSink sink;
  Reports reports;
  runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
};

TEST_F(AudioIn, ACapturedComponentMadeByCodeStartsDisabled) {
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_EQ(wave->Count(VirtualCall::Open), 0u);
  audioIn->Start();
  EXPECT_TRUE(audioIn->Enabled());
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 1u);
}

struct DeviceChoice {
  const char* name;
  std::vector<const char*> alternatives;
  std::int64_t device;
};

class AudioInDeviceChoice : public AudioIn, public ::testing::WithParamInterface<DeviceChoice> {};

TEST_P(AudioInDeviceChoice, OpensTheChosenDeviceWithItsFlags) {
  const DeviceChoice& choice = GetParam();
  audioIn->Device().SetDeviceName(choice.name);
  for (const char* alternative : choice.alternatives) {
    audioIn->Device().AddAlternative().SetDeviceName(alternative);
  }
  audioIn->SetEnabled(true);
  const std::uint32_t flags = choice.device < 0 ? 0x30002 : 0x30006;
  EXPECT_EQ(Opened(),
            (std::vector<std::pair<std::int64_t, std::uint32_t>>{{choice.device, flags}}));
}

INSTANTIATE_TEST_SUITE_P(Names, AudioInDeviceChoice,
                         ::testing::Values(DeviceChoice{"default", {}, -1},
                                           DeviceChoice{"DeFaUlT", {"Mic B"}, -1},
                                           DeviceChoice{"Mic B", {}, 1},
                                           DeviceChoice{"mic b", {}, -1}, DeviceChoice{"", {}, -1},
                                           DeviceChoice{"Gone", {"Mic C"}, 2},
                                           DeviceChoice{"Gone", {"Gone too", "Mic A"}, 0},
                                           DeviceChoice{"Gone", {"DEFAULT", "Mic C"}, -1}));

TEST_F(AudioIn, ListsTheDevicesAndNamesNewAlternativesAfterTheLeastUsedDevice) {
  std::vector<std::string> list;
  audioIn->Device().GetDeviceList(list);
  EXPECT_EQ(list, (Names{"Mic A", "Mic B", "Mic C"}));
  Names named;
  for (int i = 0; i < 4; ++i) named.push_back(audioIn->Device().AddAlternative().DeviceName());
  EXPECT_EQ(named, (Names{"Mic A", "Mic B", "Mic C", "Mic A"}));
  wave->SetDevices(WaveDirection::Capture, {});
  EXPECT_EQ(audioIn->Device().AddAlternative().DeviceName(), "Default");
}

TEST_F(AudioIn, TheDeviceDialogOffersTheListAndSetsTheConfirmedName) {
  EXPECT_FALSE(audioIn->Device().ShowDeviceSelctDialog());  // no dialog installed
  audioIn->Device().SetDeviceName("Mic A");
  Names offered;
  std::string preselected;
  bool confirm = true;
  SetDeviceSelectDialog([&](const std::vector<std::string>& devices, std::string& selection) {
    offered = devices;
    preselected = selection;
    selection = "Mic C";
    return confirm;
  });
  EXPECT_TRUE(audioIn->Device().ShowDeviceSelctDialog());
  EXPECT_EQ(offered, (Names{"Mic A", "Mic B", "Mic C"}));
  EXPECT_EQ(preselected, "Mic A");
  EXPECT_EQ(audioIn->Device().DeviceName(), "Mic C");
  confirm = false;
  audioIn->Device().SetDeviceName("Mic B");
  EXPECT_FALSE(audioIn->Device().ShowDeviceSelctDialog());
  EXPECT_EQ(audioIn->Device().DeviceName(), "Mic B");
  SetDeviceSelectDialog(nullptr);
}

TEST_F(AudioIn, ACapabilitiesFailureAtOneDeviceWarnsOnceAndEndsTheListAndTheSearch) {
  wave->FailNext(VirtualCall::DeviceName, wave::MMSYSERR_NOMEM, 1, 1);
  std::vector<std::string> list;
  audioIn->Device().GetDeviceList(list);
  EXPECT_EQ(list, Names{"Mic A"});
  EXPECT_EQ(reports.Warnings(), Names{"Can't get device capabilities. 7"});

  wave->FailNext(VirtualCall::DeviceName, wave::MMSYSERR_NOMEM, 1, 1);
  audioIn->Device().SetDeviceName("Mic C");
  EXPECT_EQ(audioIn->Device().GetDeviceID(), 0u);
  EXPECT_EQ(reports.Warnings().size(), 2u);
  EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(AudioIn, AsThePumpItQueuesFortyBuffersAndReplacesEachFilledOne) {
  audioIn->SetPumpPriority(3);
  audioIn->SetEnabled(true);
  const auto requests = sink.Received<TOWPumpRequestOperation>();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]->PumpType, TOWPumpType::ptHardware);
  EXPECT_EQ(requests[0]->PumpPriority, 3u);
  EXPECT_EQ(requests[0]->DesiredRate, 1.0);
  EXPECT_EQ(sink.Names(), (Names{"TOWPumpRequestOperation", "TOWStartWaveOperation"}));
  EXPECT_THAT(wave->LogText(),
              ::testing::HasSubstr("Open Capture -1 0x30002 44100 2 16/16 -> 0\n"));
  EXPECT_EQ(Calls(*wave), OpenedAndQueued());
  EXPECT_EQ(wave->Count(VirtualCall::AddBuffer), 40u);
  EXPECT_EQ(wave->Queued(WaveDirection::Capture), 40u);

  // A device that records less than a buffer still gives a whole buffer.
  wave->SetBytesRecorded(100);
  ASSERT_EQ(wave->Complete(WaveDirection::Capture, 3), 3u);
  ASSERT_TRUE(WaitUntil([&] { return BuffersReceived() == 3; }));
  for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) {
    EXPECT_EQ(buffer->GetSize(), 1024u);
    EXPECT_EQ(buffer->GetSampleRate(), 44100u);
  }
  // frame × 2 + channel, counted across the buffers.
  EXPECT_EQ(sink.Buffers()[1]->GetSample(0, 1), 2 * 1024 + 1);
  ASSERT_TRUE(WaitUntil([&] { return wave->Queued(WaveDirection::Capture) == 40; }));
  EXPECT_EQ(wave->Count(VirtualCall::AddBuffer), 43u);
  EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(AudioIn, WhenTheRequestIsClaimedItStartsTheDeviceWithoutBuffers) {
  sink.ClaimPumpRequests(TOWPumpType::ptMaster);
  audioIn->SetEnabled(true);
  EXPECT_EQ(Calls(*wave), (Names{"Open", "Start"}));
  sink.MasterPump();  // ignored
  EXPECT_EQ(Calls(*wave), (Names{"Open", "Start"}));
  EXPECT_EQ(BuffersReceived(), 0u);
  EXPECT_TRUE(audioIn->Enabled());
}

TEST_F(AudioIn, StopResetsFreesEveryBufferResetsAgainAndCloses) {
  audioIn->SetEnabled(true);
  wave->ClearLog();
  sink.recorder.Clear();
  audioIn->SetEnabled(false);
  EXPECT_EQ(Calls(*wave), Concat({{"Reset"}, Times(40, "Unprepare"), {"Reset", "Close"}}));
  EXPECT_EQ(sink.Names(), Names{"TOWEndStopOperation"});
  EXPECT_FALSE(audioIn->Enabled());
  audioIn->Stop();  // disabled: nothing
  EXPECT_EQ(wave->Count(VirtualCall::Close), 1u);
  EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(AudioIn, AFailedOpenStopsTheAnnouncedStreamAndLeavesNothingOpen) {
  wave->FailNext(VirtualCall::Open, wave::MMSYSERR_ALLOCATED);
  audioIn->SetEnabled(true);
  EXPECT_EQ(reports.Errors(), Names{"Can't open audio device. 4"});
  // The mixer input that was told of the start must not wait for data.
  EXPECT_EQ(sink.Names(),
            (Names{"TOWPumpRequestOperation", "TOWStartWaveOperation", "TOWStopOperation"}));
  EXPECT_FALSE(audioIn->Enabled());

  // The next start begins clean: no reset of a device that never opened.
  wave->ClearLog();
  audioIn->SetEnabled(true);
  EXPECT_EQ(Calls(*wave), OpenedAndQueued());
  EXPECT_TRUE(audioIn->Enabled());
  EXPECT_EQ(reports.Errors().size(), 1u);
}

// A format that the chain cannot carry is refused before anything is
// announced downstream or opened; the formats at the limits start.
TEST_F(AudioIn, AFormatTheChainCannotCarryIsRefusedAtTheStart) {
  struct Case {
    std::uint32_t rate;
    std::uint32_t channels;
    std::uint32_t bits;
    const char* error;  // empty: it starts
  };
  // (The format object takes at most 32 channels of 32 bits: far below 2^32
  // bytes a second. The devices go up to 1 MHz.)
  const Case cases[] = {
      {0, 2, 16, "Can't open audio device (sample rate 0 Hz; supported 1000 to 10240000 Hz). 32"},
      {999, 2, 16,
       "Can't open audio device (sample rate 999 Hz; supported 1000 to 10240000 Hz). 32"},
      {1000, 2, 16, ""},
      {1000000, 32, 32, ""},
      {10240001, 2, 16,
       "Can't open audio device (sample rate 10240001 Hz; supported 1000 to 10240000 Hz). 32"},
      {4294967295u, 2, 16,
       "Can't open audio device (sample rate 4294967295 Hz; supported 1000 to 10240000 Hz). 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " × " << c.bits);
    const std::size_t errors = reports.Errors().size();
    sink.recorder.Clear();
    wave->ClearLog();
    audioIn->AudioFormat().SetSampleRate(c.rate);
    audioIn->AudioFormat().SetChannels(c.channels);
    audioIn->AudioFormat().SetBits(c.bits);
    audioIn->SetEnabled(true);
    Names reported = reports.Errors();
    reported.erase(reported.begin(), reported.begin() + static_cast<std::ptrdiff_t>(errors));
    if (*c.error != 0) {
      EXPECT_EQ(reported, Names{c.error});
      EXPECT_FALSE(audioIn->Enabled());
      EXPECT_EQ(wave->Count(VirtualCall::Open), 0u);
      EXPECT_EQ(sink.Names(), Names{"TOWPumpRequestOperation"});
    } else {
      EXPECT_EQ(reported, Names{});
      EXPECT_TRUE(audioIn->Enabled());
      EXPECT_EQ(wave->Count(VirtualCall::Open), 1u);
      audioIn->Stop();
    }
  }
}

// A start from downstream is checked as well: one the chain cannot carry is
// refused and not passed on, and the device, closed or capturing, stays as it
// was.
TEST_F(AudioIn, AStartFromDownstreamTheChainCannotCarryIsRefusedAndNotPassedOn) {
  struct Case {
    TALWaveFormatExtensible format;
    const char* error;
  };
  const Case cases[] = {
      {MakeWaveFormat(20000000, 16, 2, 3),
       "Can't open audio device (sample rate 20000000 Hz; supported 1000 to 10240000 Hz). 32"},
      {MakeWaveFormat(65541, 32, 16383, 0),
       "Can't open audio device (16383 channels of 4 bytes at 65541 Hz: 4295032812 bytes a "
       "second; supported up to 4294967295). 32"},
  };
  for (const bool enabled : {false, true}) {
    audioIn->SetEnabled(enabled);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (enabled ? "capturing, " : "disabled, ") << c.error);
      const std::size_t errors = reports.Errors().size();
      sink.recorder.Clear();
      wave->ClearLog();
      TALWaveFormatExtensible format = c.format;
      sink.Pin().Notify(Make<TOWStartWaveOperation>(&format, false));
      ASSERT_EQ(reports.Errors().size(), errors + 1);
      EXPECT_EQ(reports.Errors().back(), c.error);
      EXPECT_EQ(Calls(*wave), Names{});
      EXPECT_EQ(sink.Names(), Names{});
      EXPECT_EQ(audioIn->Enabled(), enabled);
      EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), enabled ? 1u : 0u);
    }
  }
}

TEST_F(AudioIn, AFailedStartIsReported) {
  wave->FailNext(VirtualCall::Start, wave::MMSYSERR_ERROR);
  audioIn->SetEnabled(true);
  EXPECT_EQ(reports.Errors(), Names{"Can't start audio device. 1"});
}

TEST_F(AudioIn, AfterAFailedResetTheNextStopResetsAndClosesAgain) {
  audioIn->SetEnabled(true);
  wave->FailNext(VirtualCall::Reset, wave::MMSYSERR_ERROR);
  audioIn->Stop();
  EXPECT_EQ(reports.Errors(), Names{"Can't restart audio device. 1"});
  EXPECT_TRUE(audioIn->Enabled());
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 1u);

  wave->ClearLog();
  audioIn->Stop();
  EXPECT_EQ(Calls(*wave), Concat({{"Reset"}, Times(40, "Unprepare"), {"Reset", "Close"}}));
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 0u);
  audioIn->SetEnabled(true);
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 1u);
}

TEST_F(AudioIn, AFailedSecondResetLeavesTheStopRetryable) {
  audioIn->SetEnabled(true);
  wave->FailNext(VirtualCall::Reset, wave::MMSYSERR_ERROR, 1, std::nullopt, 1);
  audioIn->Stop();
  EXPECT_EQ(reports.Errors(), Names{"Can't restart audio device. 1"});
  EXPECT_TRUE(audioIn->Enabled());
  wave->ClearLog();
  audioIn->Stop();  // the buffers are gone already
  EXPECT_EQ(Calls(*wave), (Names{"Reset", "Reset", "Close"}));
  EXPECT_FALSE(audioIn->Enabled());
}

TEST_F(AudioIn, AnUnhandledErrorIsRaisedWithTextAndCode) {
  audioIn->SetOnError(nullptr);
  wave->FailNext(VirtualCall::Open, wave::MMSYSERR_ALLOCATED);
  try {
    audioIn->SetEnabled(true);
    ADD_FAILURE() << "no exception";
  } catch (const ESLException& e) {
    EXPECT_STREQ(e.what(), "Can't open audio device. - 4 - 4");
  }
}

TEST_F(AudioIn, StartAndStopFromDownstreamReopenAndStop) {
  audioIn->SetEnabled(true);
  wave->ClearLog();
  TALWaveFormatExtensible format = audioIn->AudioFormat().GetWaveFormat();
  sink.Pin().Notify(Make<TOWStartWaveOperation>(&format, false));
  // The open device is stopped first (its end of stream sent), then opened anew.
  EXPECT_EQ(Calls(*wave), Concat({{"Reset"}, Times(40, "Unprepare"), {"Reset", "Close", "Open"}}));
  sink.Pin().Notify(Make<TOWStopOperation>());
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 1u);  // Stop needs Enabled
}

// A start from downstream opens the device of a disabled component, which
// no Stop closes (Stop needs Enabled): the component closes it when it goes,
// before its wave thread, the device's callback instance, ends.
TEST_F(AudioIn, ADeviceOpenedFromDownstreamWhileDisabledIsClosedWhenTheComponentGoes) {
  TALWaveFormatExtensible format = audioIn->AudioFormat().GetWaveFormat();
  sink.Pin().Notify(Make<TOWStartWaveOperation>(&format, false));
  ASSERT_EQ(wave->OpenStreams(WaveDirection::Capture), 1u);
  EXPECT_FALSE(audioIn->Enabled());
  wave->ClearLog();
  audioIn.reset();
  EXPECT_EQ(Calls(*wave), (Names{"Reset", "Reset", "Close"}));
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 0u);
}

TEST_F(AudioIn, ALostDeviceHandsItsBuffersBackAndIsReportedOnceOnTheUserInterfaceThread) {
  audioIn->SetEnabled(true);
  wave->LoseDevice(WaveDirection::Capture);
  // Each buffer back fails to be queued again: none is kept, none submitted.
  ASSERT_TRUE(WaitUntil([&] { return wave->Count(VirtualCall::AddBuffer) == 80; }));
  ASSERT_TRUE(WaitUntil([&] { return executor.WakeUpsPosted() > 0; }));
  EXPECT_TRUE(reports.Errors().empty());  // not on the wave thread
  executor.Drain();
  EXPECT_EQ(reports.Errors(), Names{"Can't restart audio device. 6"});
  EXPECT_EQ(BuffersReceived(), 0u);
  wave->ClearLog();
  audioIn->Stop();
  EXPECT_EQ(Calls(*wave), (Names{"Reset", "Reset", "Close"}));
  EXPECT_FALSE(audioIn->Enabled());
}

// The loss is reported once per opening: a device lost again after the user
// started capture anew is reported again.
TEST_F(AudioIn, ADeviceLostAgainAfterARestartIsReportedAgain) {
  for (int opening = 1; opening <= 2; ++opening) {
    audioIn->SetEnabled(true);
    wave->LoseDevice(WaveDirection::Capture);
    ASSERT_TRUE(WaitUntil([&] { return executor.WakeUpsPosted() >= opening; }));
    executor.Drain();
    EXPECT_EQ(reports.Errors(), Times(opening, "Can't restart audio device. 6"));
    audioIn->SetEnabled(false);
  }
}

// A buffer the device refuses for any other reason than being gone (a handle
// closed by a stop meanwhile) is given up without a report of a lost device.
TEST_F(AudioIn, ABufferRefusedByADeviceThatIsNotGoneIsNoLoss) {
  wave->FailNext(VirtualCall::AddBuffer, wave::MMSYSERR_INVALHANDLE, 1, std::nullopt, 39);
  audioIn->SetEnabled(true);
  EXPECT_EQ(wave->Queued(WaveDirection::Capture), 39u);
  wave->Complete(WaveDirection::Capture, 1);
  ASSERT_TRUE(WaitUntil([&] { return BuffersReceived() == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return wave->Queued(WaveDirection::Capture) == 39u; }));
  executor.Drain();
  EXPECT_TRUE(reports.Errors().empty());
  EXPECT_TRUE(audioIn->Enabled());
}

}  // namespace
}  // namespace vx

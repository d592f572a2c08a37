#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALMultiInput.h"
#include "platform/timer/ManualTimerSource.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::AudioSource;
using testing_audio::ChannelOf;

TEST(ALSamplesQueue, PopTakesAcrossBuffersAndKeepsTheRest) {
  const IALSamplesQueue queue = Make<TALSamplesQueue>();
  EXPECT_EQ(queue->GetMaxSamples(), 10000u);
  queue->Push(TALAudioBuffer::CreateSize(44100, 16, 2, 600), nullptr);
  queue->Push(TALAudioBuffer::CreateSize(44100, 16, 2, 600), nullptr);
  const IPtr<TALAudioBuffer> target = TALAudioBuffer::CreateSize(44100, 16, 2, 1024);
  EXPECT_TRUE(queue->Pop(*target));
  EXPECT_EQ(queue->GetExtractOffset(), 424u);
  EXPECT_EQ(queue->GetCollectedSamples(), 176u);
  EXPECT_FALSE(queue->Pop(*target));
  EXPECT_EQ(queue->GetCollectedSamples(), 176u);
}

// A mixer at 44100 Hz whose output buffers of `bufferSize` samples go to `sink`.
runtime::ComponentPtr<TALAudioMixer> MixerInto(AudioSink& sink, std::uint32_t bufferSize = 1024) {
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  mixer->OutputPin().Connect(sink.Pin());
  mixer->AudioFormat().SetSampleRate(44100);
  mixer->AudioFormat().SetBufferSize(bufferSize);
  mixer->AudioFormat().SetEnabled(true);
  return mixer;
}

// The engine with its pin operations in reach.
class TPinnedEngine : public TALMultiInput {
 public:
  using TALMultiInput::QueuedPinCreateFunction;
  using TALMultiInput::RemoveInputPin;
  using TALMultiInput::TALMultiInput;
};

// The output depends on every input pin the engine makes, until the pin is
// removed from the engine: it leaves the record then, before it is freed.
TEST(MultiInputPins, TheOutputDependsOnEveryInputPinUntilItIsRemoved) {
  using Pins = std::vector<TOWBasicPin*>;
  runtime::ComponentPtr<TPinnedEngine> engine{runtime::NewComponent<TPinnedEngine>(nullptr)};
  const PinPtr<TALOWQueuedAudioSinkPin> first = engine->QueuedPinCreateFunction();
  const PinPtr<TALOWQueuedAudioSinkPin> second = engine->QueuedPinCreateFunction();
  EXPECT_EQ(engine->OutputPin().FunctionSources(), (Pins{first.get(), second.get()}));

  engine->RemoveInputPin(*first);
  EXPECT_EQ(engine->OutputPin().FunctionSources(), Pins{second.get()});
  engine->RemoveInputPin(*second);
  EXPECT_EQ(engine->OutputPin().FunctionSources(), Pins());
}

// The engine seen through the mixer with one or two channels, nobody
// claiming its requests and no clock: passes run when buffers arrive.
class MultiInput : public testing::Test {
 protected:
  MultiInput() { mixer->OutputPin().Connect(sink.Pin()); }

  TALAudioMixerChannelItem& Channel(AudioSource& source) {
    TALAudioMixerChannelItem& channel = mixer->AddChannel();
    source.Pin().Connect(channel.InputPin());
    return channel;
  }
  void Force(std::uint32_t rate, std::uint32_t bufferSize) {
    mixer->AudioFormat().SetSampleRate(rate);
    mixer->AudioFormat().SetBufferSize(bufferSize);
    mixer->AudioFormat().SetEnabled(true);
  }

  AudioSink sink;
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
};

// A faster input makes output buffers of the forced size from its count of
// samples (2322 at 100000 Hz for 1024 at 44100 Hz), converted band-limited:
// after the converter's delay its tone comes out at the same level and
// period, on both channels with their own signs.
TEST_F(MultiInput, AFasterInputIsConvertedToTheForcedBufferSize) {
  Force(44100, 1024);
  AudioSource noise;
  Channel(noise);
  noise.Start(100000);
  ASSERT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  EXPECT_EQ(sink.Received<TOWStartWaveOperation>()[0]->WaveFormat.nSamplesPerSec, 44100u);
  // 1 kHz at 10000, 100 samples a period: 2322 samples end 78 samples into one.
  const auto tone = [](std::uint32_t i, std::uint32_t c) {
    const double s = 10000 * std::sin(2 * std::numbers::pi * i / 100);
    return static_cast<std::int32_t>(std::lround(c == 0 ? s : -s));
  };
  noise.Submit(2321, tone);
  EXPECT_TRUE(sink.Buffers().empty());  // 2322 input samples make one output buffer
  noise.Submit(1, [&](std::uint32_t, std::uint32_t c) { return tone(2321, c); });
  ASSERT_EQ(sink.Buffers().size(), 1u);
  ASSERT_EQ(sink.Buffers()[0]->GetSize(), 1024u);
  for (std::uint32_t n = 1; n < 20; ++n) {
    noise.Submit(2322, [&](std::uint32_t i, std::uint32_t c) { return tone(2322 * n + i, c); });
  }
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), 20u);
  // The last buffer: 1024 samples at 44100 Hz hold 23.2 periods of 44.1 samples.
  const std::vector<std::int32_t> left = ChannelOf(*buffers.back(), 0);
  const std::vector<std::int32_t> right = ChannelOf(*buffers.back(), 1);
  EXPECT_NEAR(*std::max_element(left.begin(), left.end()), 10000, 20);
  int rises = 0;
  for (std::size_t i = 1; i < left.size(); ++i) {
    rises += left[i - 1] < 0 && left[i] >= 0;
    ASSERT_NEAR(right[i], -left[i], 1) << i;
  }
  EXPECT_EQ(rises, 23);
}

// A stream that starts again at another rate begins with a converter of its
// own: the silence it brings comes out as silence, with nothing of the tone
// the converter held from the stream before.
TEST_F(MultiInput, ARestartedStreamCarriesNothingOfTheOneBefore) {
  const auto tone = [](std::uint32_t i, std::uint32_t) {
    return static_cast<std::int32_t>(std::lround(20000 * std::sin(2 * std::numbers::pi * i / 7)));
  };
  const auto silence = [](std::uint32_t, std::uint32_t) { return 0; };
  Force(44100, 1024);
  AudioSource source;
  Channel(source);
  for (const std::uint32_t next : {48000u, 22050u, 8000u}) {
    SCOPED_TRACE(next);
    source.Start(96000);
    for (int n = 0; n < 10; ++n) source.Submit(2229, tone);
    const std::size_t before = sink.Buffers().size();
    source.Start(next);
    const auto needed = static_cast<std::uint32_t>(std::lround(1024.0 * next / 44100));
    for (int n = 0; n < 10; ++n) source.Submit(needed, silence);
    const auto buffers = sink.Buffers();
    ASSERT_EQ(buffers.size(), before + 10);
    for (std::size_t b = before; b < buffers.size(); ++b) {
      for (const std::int32_t s : ChannelOf(*buffers[b], 0)) ASSERT_EQ(s, 0) << "buffer " << b;
    }
  }
}

// A converted stream that ends is heard to its last frame: what its queue
// still holds and what its converter keeps back for its filter (about 28 ms
// at 48000 Hz, 244 ms at 1000 Hz) play after the end, and only then does the
// input stop. A second input at 44100 Hz, out of the mix, runs one pass per
// buffer it sends. The stream is a steady level: the output samples at half
// of it or above make the input's length at the output rate. It ends with
// its queue empty (all it had was taken, and the converter alone holds the
// rest), with a pass's worth queued, or with part of one.
TEST_F(MultiInput, AConvertedStreamThatEndsPlaysWhatItsConverterHolds) {
  constexpr std::int32_t kLevel = 10000;
  constexpr std::uint32_t kPasses = 20;
  struct Case {
    std::uint32_t rate;
    double queuedAtEnd;  // in passes' worth
  };
  const Case cases[] = {{48000, 0}, {1000, 0}, {48000, 1}, {1000, 1}, {48000, 0.5}, {1000, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.queuedAtEnd << " passes queued");
    AudioSink out;
    const runtime::ComponentPtr<TALAudioMixer> one = MixerInto(out);
    AudioSource beat;
    AudioSource converted;
    TALAudioMixerChannelItem& beatChannel = one->AddChannel();
    beatChannel.SetCoefficient(0);
    beat.Pin().Connect(beatChannel.InputPin());
    converted.Pin().Connect(one->AddChannel().InputPin());
    const TALOWQueuedAudioSinkPin& input = one->Channels()[1].InputPin();
    beat.Start(44100);
    converted.Start(c.rate);
    const std::uint32_t needed = input.NeededSamples();
    ASSERT_EQ(needed, static_cast<std::uint32_t>(std::lround(1024.0 * c.rate / 44100)));
    for (std::uint32_t p = 0; p < kPasses; ++p) {
      converted.Submit(needed, kLevel);
      beat.Submit(1024, 0);
    }
    ASSERT_EQ(out.Buffers().size(), kPasses);
    ASSERT_EQ(input.CollectedSamples(), 0u);
    const auto queued = static_cast<std::uint32_t>(std::lround(needed * c.queuedAtEnd));
    if (queued > 0) converted.Submit(queued, kLevel);
    converted.Pin().EndStop();
    // Never stopped at once: a stream ends only once a pass has played it out.
    EXPECT_EQ(TALInputStream::Name(input.State().GetPhase()), "Ending");
    int passesAfterTheEnd = 0;
    for (; passesAfterTheEnd < 1000 && !input.IsIgnored(); ++passesAfterTheEnd) {
      beat.Submit(1024, 0);
    }
    EXPECT_EQ(TALInputStream::Name(input.State().GetPhase()), "Stopped");
    beat.Submit(1024, 0);  // one more pass: silence after the end
    std::vector<std::int32_t> left;
    for (const IPtr<TALAudioBuffer>& buffer : out.Buffers()) {
      const std::vector<std::int32_t> samples = ChannelOf(*buffer, 0);
      left.insert(left.end(), samples.begin(), samples.end());
    }
    EXPECT_EQ(left.back(), 0);
    const auto heard =
        std::count_if(left.begin(), left.end(), [](std::int32_t s) { return s >= kLevel / 2; });
    const double frames = (kPasses * needed + queued) * 1024.0 / needed;
    EXPECT_NEAR(static_cast<double>(heard), frames, 2 + 0.5 * 1024 / needed);
    std::printf("[ measured ] %u Hz: %d passes after the end\n", c.rate, passesAfterTheEnd);
  }
}

TEST_F(MultiInput, WithoutAForcedFormatTheInputsDecideOnceAllHaveStarted) {
  AudioSource stereo;
  AudioSource mono;
  Channel(stereo);
  Channel(mono);
  stereo.Start(22050, 2, 16);
  // The other linked input neither started nor declared it will not stream.
  EXPECT_TRUE(sink.Received<TOWStartWaveOperation>().empty());
  EXPECT_EQ(mono.upstream, std::vector<std::string>{"TOWQueryStreamOperation"});
  mono.Start(48000, 1, 8);
  ASSERT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  const TALWaveFormatExtensible& format = sink.Received<TOWStartWaveOperation>()[0]->WaveFormat;
  EXPECT_EQ(format.nSamplesPerSec, 48000u);
  EXPECT_EQ(format.nChannels, 3u);
  EXPECT_EQ(format.wBitsPerSample, 16u);
}

// Whether `buffer` holds its format's silence (for 8-bit samples 127, not 0).
bool IsSilent(const IPtr<TALAudioBuffer>& buffer) {
  const IPtr<TALAudioBuffer> silence = TALAudioBuffer::CreateCopy(buffer);
  silence->Zero();
  return std::equal(buffer->Read(), buffer->Read() + buffer->GetByteSize(), silence->Read());
}

// Without a forced format the engine does not start while a linked input's
// source neither starts nor says it will not stream. An input that starts
// meanwhile does not join a running engine: it has no sample counts until
// the engine works them out, whatever its stream before had, and the passes
// meanwhile (its own buffer runs them) add silence for it and take none of
// its samples. Once the engine starts, they play.
TEST_F(MultiInput, AStartThatDoesNotJoinHasNoSampleCountsUntilTheEngineWorksThemOut) {
  mixer->AudioFormat().SetBufferSize(4);
  AudioSource input;
  TALAudioMixerChannelItem& channel = Channel(input);
  const TALOWQueuedAudioSinkPin& pin = channel.InputPin();
  input.Start(44100);  // the engine runs at 44100 Hz: 4 samples a buffer
  ASSERT_EQ(pin.NeededSamples(), 4u);
  mixer->Stop();
  AudioSource silent;
  Channel(silent);
  channel.SetPrefillInterval(1);  // a count worked out now would show
  input.Start(88200);
  ASSERT_FALSE(mixer->IsRunning());
  EXPECT_EQ(pin.NeededSamples(), 0u);
  EXPECT_EQ(pin.PrefillCount(), 0);
  sink.recorder.Clear();
  input.Submit(8, 5);
  EXPECT_FALSE(sink.Buffers().empty());
  for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) EXPECT_TRUE(IsSilent(buffer));
  EXPECT_EQ(pin.CollectedSamples(), 8u);

  channel.SetPrefillInterval(0);
  silent.Start(88200);
  ASSERT_TRUE(mixer->IsRunning());
  EXPECT_EQ(pin.NeededSamples(), 4u);
  silent.Submit(4, 0);  // one pass
  EXPECT_TRUE(sink.Buffers().back()->IsChannelEqualToValue(0, 5));
  EXPECT_EQ(pin.CollectedSamples(), 4u);
}

TEST_F(MultiInput, AnInputThatWillNotStreamDoesNotHoldTheStartBack) {
  AudioSource running;
  AudioSource idle([](AudioSource& self, const IOWNotifyOperation& operation) {
    if (operation->IsType<TOWQueryStreamOperation>()) {
      self.Pin().Notify(Make<TOWIgnoreStreamOperation>());
    }
  });
  Channel(running);
  Channel(idle);
  running.Start(44100);
  ASSERT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  EXPECT_EQ(sink.Received<TOWStartWaveOperation>()[0]->WaveFormat.nChannels, 2u);
}

TEST_F(MultiInput, OneTriggerMakesAtMost301Buffers) {
  Force(8000, 4);
  AudioSource source;
  Channel(source).SetMaxSamples(100000);
  source.Start(8000);
  source.Submit(1600, 1);
  EXPECT_EQ(sink.Buffers().size(), 301u);
  source.Submit(4, 1);
  EXPECT_EQ(sink.Buffers().size(), 401u);
}

TEST_F(MultiInput, APrefillMakesTheFirstPassesContributeNothing) {
  Force(44100, 1024);
  AudioSource capture;
  Channel(capture).SetPrefillInterval(100);  // 4410 samples: five passes of 1024
  capture.Start(44100);
  for (std::int32_t n = 1; n <= 6; ++n) capture.Submit(1024, n);
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), 11u);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(buffers[i]->IsEqualToValue(0)) << i;
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(buffers[4 + n]->IsEqualToValue(n)) << n;
}

// A tone of 1033.59375 Hz (bin 6 of the spectrum's frames of 256 samples at
// 44100 Hz) at the output's rate, while the mixer's buffer size changes from
// 1024 to 2048 and then to 512 samples between its buffers. The sample
// counts worked out anew reach the passes that follow: the output buffers
// take each size in turn, and every frame of the spectrum keeps the tone's bin.
TEST_F(MultiInput, ABufferSizeChangedWhileTheMixerRunsKeepsTheTonesBin) {
  constexpr double kTone = 1033.59375;
  Force(44100, 1024);
  testing_engine::DominantFrequencies frequencies;
  mixer->OutputPin().Connect(frequencies.InputPin());
  AudioSource tone;
  Channel(tone);
  tone.Start(44100);
  std::uint32_t sent = 0;
  for (const std::uint32_t size : {1024u, 2048u, 512u}) {
    mixer->AudioFormat().SetBufferSize(size);
    for (int chunk = 0; chunk < 30; ++chunk) {  // 300 ms, each buffer runs the passes
      tone.Submit(441, [&](std::uint32_t i, std::uint32_t) {
        return static_cast<std::int32_t>(
            std::lround(10000 * std::sin(2 * std::numbers::pi * kTone * (sent + i) / 44100)));
      });
      sent += 441;
    }
  }
  std::vector<std::uint32_t> sizes;  // each size as it first came
  std::uint32_t played = 0;
  for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) {
    if (sizes.empty() || sizes.back() != buffer->GetSize()) sizes.push_back(buffer->GetSize());
    played += buffer->GetSize();
  }
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{1024, 2048, 512}));
  const std::vector<double> found = frequencies.Take();
  EXPECT_EQ(found.size(), played / 256);
  EXPECT_EQ(std::count(found.begin(), found.end(), kTone), std::ptrdiff_t(found.size()));
}

TEST_F(MultiInput, AStoppedInputKeepsItsRateInTheRunningFormat) {
  AudioSource first;
  AudioSource second;
  Channel(first);
  Channel(second);
  first.Start(44100);
  second.Start(48000);
  first.Stop();
  EXPECT_EQ(mixer->CalculatedRate(), 48000);
  EXPECT_TRUE(mixer->IsRunning());  // the mixer does not stop with its inputs
  second.Stop();
  EXPECT_TRUE(mixer->IsRunning());
  EXPECT_EQ(mixer->RunningAudioFormat().SampleRate(), 48000u);
}

// The main window's choice of capture: capture (coefficient 1) and noise
// (coefficient 0) into a mixer at 44100 Hz, 1024 samples a buffer. The test
// is the clock: each millisecond of the manual timer it delivers what each
// source has made by then (noise only while its queue has room, as a source
// that waits for room does) and runs the mixer's passes, as its own clock's
// tick would. Capture's samples count up, so that a gap or a silent frame in
// the output shows.
class LateInput : public testing::Test {
 protected:
  LateInput() {
    mixer->OutputPin().Connect(sink.Pin());
    mixer->AudioFormat().SetSampleRate(44100);
    mixer->AudioFormat().SetBufferSize(1024);
    mixer->AudioFormat().SetEnabled(true);
    capture.Pin().Connect(mixer->AddChannel().InputPin());
    TALAudioMixerChannelItem& noiseChannel = mixer->AddChannel();
    noiseChannel.SetCoefficient(0);
    noise.Pin().Connect(noiseChannel.InputPin());
    capture.Start(44100);
    noise.Start(100000);
  }

  // Lets time pass up to `until` ms; capture delivers only while `delivering`
  // answers true for the time, and then what it owes.
  void RunUntil(std::int64_t until, const std::function<bool(std::int64_t)>& delivering) {
    while (timer.Milliseconds() < until) {
      timer.Advance(1);
      const std::int64_t now = timer.Milliseconds();
      const TALOWQueuedAudioSinkPin& noiseInput = mixer->Channels()[1].InputPin();
      while (noiseSent_ < now * 100000 / 1000 / 2322 && noiseInput.CollectedSamples() <= 10000) {
        noise.Submit(2322, 0);
        ++noiseSent_;
      }
      if (delivering(now)) {
        while (captureSent_ * 1024 < now * 44100 / 1000) {
          capture.Submit(1024, [this](std::uint32_t i, std::uint32_t) {
            return static_cast<std::int32_t>((captureSent_ * 1024 + i) % 30000 + 1);
          });
          ++captureSent_;
          lastCapture_ = now;
        }
      }
      mixer->ProcessInputs();
    }
  }
  // The output's first channel, all buffers in order.
  std::vector<std::int32_t> Output() const {
    std::vector<std::int32_t> samples;
    for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) {
      const std::vector<std::int32_t> channel = ChannelOf(*buffer, 0);
      samples.insert(samples.end(), channel.begin(), channel.end());
    }
    return samples;
  }
  // Capture's first `count` samples.
  static std::vector<std::int32_t> Captured(std::size_t count) {
    std::vector<std::int32_t> samples(count);
    for (std::size_t k = 0; k < count; ++k) samples[k] = static_cast<std::int32_t>(k % 30000 + 1);
    return samples;
  }

  timer::ManualTimerSource timer;
  AudioSink sink;
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  AudioSource capture;
  AudioSource noise;
  std::int64_t captureSent_ = 0;
  std::int64_t lastCapture_ = 0;  // the time of capture's last buffer
  std::int64_t noiseSent_ = 0;
};

// Capture sends nothing for 300 ms, long enough for the noise's queue to
// fill, then catches up: the output waits for it, with no silent frame and
// no sample lost.
TEST_F(LateInput, ALateInputIsWaitedForWithoutSilenceOrLoss) {
  RunUntil(1500, [](std::int64_t now) { return now < 500 || now >= 800; });
  const std::vector<std::int32_t> output = Output();
  EXPECT_GE(output.size(), static_cast<std::size_t>(captureSent_ * 1024 - 2048));
  EXPECT_TRUE(output == Captured(output.size()));
}

// Capture stops delivering for good: the output waits a second for it, then
// goes on without it; capture's next buffer takes it back in.
TEST_F(LateInput, AnInputThatStopsDeliveringIsLeftOutAfterTheLimitAndTakenBackLater) {
  const auto untilHalfASecond = [](std::int64_t now) { return now <= 500; };
  RunUntil(700, untilHalfASecond);
  const std::size_t stalled = sink.Buffers().size();
  RunUntil(lastCapture_ + 999, untilHalfASecond);
  EXPECT_EQ(sink.Buffers().size(), stalled);
  RunUntil(lastCapture_ + 1000, untilHalfASecond);
  EXPECT_GT(sink.Buffers().size(), stalled);
  RunUntil(1600, untilHalfASecond);
  const auto buffers = sink.Buffers();
  EXPECT_TRUE(buffers.back()->IsEqualToValue(0));  // the noise's channel alone
  EXPECT_FALSE(buffers[stalled - 1]->IsEqualToValue(0));

  capture.Submit(1024, 77);
  RunUntil(1700, untilHalfASecond);
  EXPECT_TRUE(sink.Buffers().back()->IsChannelEqualToValue(0, 77));
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// One master pump per output buffer, and per input as many as its rate holds
// output buffers: an input at twice the rate gets two, at half the rate one
// every second time; the first pump counts at once.
TEST_F(MultiInput, MasterPumpsReachEachSourceInProportionToItsRate) {
  Force(44100, 1024);
  AudioSource fast;
  AudioSource equal;
  AudioSource slow;
  Channel(fast);
  Channel(equal);
  Channel(slow);
  sink.ClaimPumpRequests();
  fast.Start(88200);
  equal.Start(44100);
  slow.Start(22050);
  for (int i = 0; i < 4; ++i) sink.MasterPump();
  const auto pumps = [](const AudioSource& source) {
    return std::count(source.upstream.begin(), source.upstream.end(), "TOWMasterPumpOperation");
  };
  EXPECT_EQ(pumps(fast), 8);
  EXPECT_EQ(pumps(equal), 4);
  EXPECT_EQ(pumps(slow), 2);
}

// A source at 441000 Hz is owed ten master pumps for each one that reaches
// the engine. It restarts on the first of them (a player opening its next
// file as it reads): the other nine were owed to the stream before and are
// not sent. The new stream's count begins with the next master pump: ten
// each at 441000 Hz, one every second at 22050 Hz.
TEST_F(MultiInput, ARestartWhileMasterPumpsAreOwedStopsTheRestOfThem) {
  const std::pair<std::uint32_t, std::vector<int>> cases[] = {{441000, {1, 10, 10}},
                                                              {22050, {1, 0, 1}}};
  for (const auto& [rate, expected] : cases) {
    SCOPED_TRACE(rate);
    AudioSink out;
    out.ClaimPumpRequests();
    const runtime::ComponentPtr<TALAudioMixer> one = MixerInto(out);
    int pumps = 0;
    bool restarted = false;
    AudioSource source(
        [&, restartRate = rate](AudioSource& self, const IOWNotifyOperation& operation) {
          if (!operation->IsType<TOWMasterPumpOperation>()) return;
          ++pumps;
          if (!std::exchange(restarted, true)) self.Start(restartRate);
        });
    source.Pin().Connect(one->AddChannel().InputPin());
    source.Start(441000);
    std::vector<int> counts;
    for (int i = 0; i < 3; ++i) {
      pumps = 0;
      out.MasterPump();
      counts.push_back(pumps);
    }
    EXPECT_EQ(counts, expected);
  }
}

// A mono input is copied into both output channels, at the output's rate as
// well as converted from another (once past the converter's delay).
TEST_F(MultiInput, AMonoInputIsHeardOnBothChannelsAtEqualLevel) {
  for (const std::uint32_t rate : {22050u, 44100u, 48000u}) {
    SCOPED_TRACE(rate);
    AudioSink out;
    const runtime::ComponentPtr<TALAudioMixer> one = MixerInto(out, 64);
    AudioSource mono;
    mono.Pin().Connect(one->AddChannel().InputPin());
    mono.Start(rate, 1);
    mono.Submit(200, 1234);
    ASSERT_FALSE(out.Buffers().empty());
    if (rate == 44100) {
      const IPtr<TALAudioBuffer> buffer = out.Buffers().front();
      EXPECT_TRUE(buffer->IsChannelEqualToValue(0, 1234));
      EXPECT_TRUE(buffer->IsChannelEqualToValue(1, 1234));
      continue;
    }
    mono.Submit(4000, 1234);
    const IPtr<TALAudioBuffer> buffer = out.Buffers().back();
    EXPECT_EQ(ChannelOf(*buffer, 0), ChannelOf(*buffer, 1));
    EXPECT_NEAR(buffer->GetSample(63, 0), 1234, 3);
  }
}

}  // namespace
}  // namespace vx

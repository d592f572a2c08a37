// The engine with a real player on the manual timer: its clock thread makes
// the frames, the mixer's clock thread mixes them, and the test's thread keeps
// the noise's queue full, as a source at 100000 Hz does, and runs what the
// player queues for the user-interface thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/ALWavePlayer.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "spectrum/ALSpectrum.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::AudioSource;
using testing_audio::ChannelOf;

// A stereo 16-bit PCM file at 44100 Hz whose samples count up from 1, so that
// a gap, a repeat or a silent frame shows.
std::string CountingFile(const testing_support::ScratchFolder& folder, std::uint32_t frames) {
  testing_support::Bytes data;
  for (std::uint32_t k = 0; k < frames; ++k) {
    const auto value = static_cast<std::uint16_t>(k % 30000 + 1);
    testing_support::PutU16(data, value);
    testing_support::PutU16(data, value);
  }
  return folder.Write("counting.wav", testing_support::RiffWriter()
                                          .Chunk("fmt ", testing_support::PlainRecord({}))
                                          .Chunk("data", data)
                                          .File());
}

// The file plays (chosen by the coefficients 1 and 0) while the noise's queue
// is kept full. The player's frames of 1030 samples come every 23 ms, ahead of
// the mixer's 1024 samples every 23.22 ms, so its queue grows: the output
// still waits for each of its frames, and its end lets what is queued play
// out. Every sample of the file reaches the spectrum once, in order.
TEST(MultiInputWithAPlayer, AFilePlayedBesideAFullNoiseQueueReachesTheSpectrumWhole) {
  constexpr std::uint32_t kFrames = 44100 * 5;
  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::ScratchFolder folder;
  const auto mixer = testing_engine::MainMixer();
  AudioSink sink;
  mixer->OutputPin().Connect(sink.Pin());
  runtime::ComponentPtr<TALSpectrum> spectrum{runtime::NewComponent<TALSpectrum>(nullptr)};
  spectrum->SetSynchronize(false);
  std::atomic<std::int64_t> spectrumFrames{0};
  spectrum->SetOnFrequencyResult([&](TALSpectrum&, int channel, double, double) {
    if (channel == 0) ++spectrumFrames;
  });
  mixer->OutputPin().Connect(spectrum->InputPin());

  const runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
  player->OutputPin().Connect(mixer->AddChannel().InputPin());
  AudioSource noise;
  TALAudioMixerChannelItem& noiseChannel = mixer->AddChannel();
  noiseChannel.SetCoefficient(0);
  noise.Pin().Connect(noiseChannel.InputPin());
  noise.Start(100000);
  player->SetBufferSize(1030);
  player->SetFileName(CountingFile(folder, kFrames));
  player->Start();

  const TALOWQueuedAudioSinkPin& noiseInput = noiseChannel.InputPin();
  // A millisecond of the timer, with the noise's queue kept full.
  const auto step = [&] {
    timer.Advance(1);
    while (noiseInput.CollectedSamples() <= 10000) noise.Submit(2322, 0);
    executor.Drain();
  };
  for (int ms = 0; ms < 6000; ++ms) {
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // The clock threads may be behind the timer: it goes on until a pass has
  // taken the file's last samples, after the end of the file, and its input
  // has stopped.
  const TALOWQueuedAudioSinkPin& fileInput = mixer->Channels()[0].InputPin();
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    if (fileInput.IsIgnored()) return true;
    step();
    return false;
  }));
  ASSERT_FALSE(player->Enabled());  // the end of the file stopped it
  // The stop waits for the mixer's pass under way and ends its clock: nothing
  // more arrives while the buffers are counted.
  mixer->Stop();

  std::vector<std::int32_t> output;
  for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) {
    const std::vector<std::int32_t> left = ChannelOf(*buffer, 0);
    output.insert(output.end(), left.begin(), left.end());
  }
  // The file starts where the silence of the noise alone ends.
  const auto start = std::find_if(output.begin(), output.end(), [](std::int32_t v) { return v; });
  ASSERT_GE(output.end() - start, std::ptrdiff_t{kFrames});
  std::vector<std::int32_t> played(start, start + kFrames);
  std::vector<std::int32_t> file(kFrames);
  for (std::uint32_t k = 0; k < kFrames; ++k) file[k] = static_cast<std::int32_t>(k % 30000 + 1);
  EXPECT_TRUE(played == file);
  EXPECT_TRUE(std::all_of(start + kFrames, output.end(), [](std::int32_t v) { return v == 0; }));
  // The spectrum received every buffer the sink did, frame by frame.
  EXPECT_EQ(spectrumFrames, static_cast<std::int64_t>(output.size()) / 256);
}

}  // namespace
}  // namespace vx

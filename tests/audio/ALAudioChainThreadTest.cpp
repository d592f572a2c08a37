// The whole chain of the main window without a display or a sound card, on the
// manual timer: white noise through the real-to-audio converter into mixer
// input 2, a WAV player with a 1033.59375 Hz tone into input 1, the mixer into
// the spectrum. The tone lies exactly on bin 6 of a 256-sample frame at
// 44100 Hz, so every frame of it reads 1033.59 Hz; noise has no such peak.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "EngineTesting.h"
#include "audio/ALWavePlayer.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"

namespace vx {
namespace {

using testing_engine::MainMixer;
using testing_engine::NoisePath;

constexpr double kTone = 1033.59375;

class AudioChain : public testing::Test {
 protected:
  AudioChain() {
    mixer->OutputPin().Connect(dominant.InputPin());
    mixer->AddChannel();  // the capture device's channel, unused here
    player->OutputPin().Connect(mixer->AddChannel().InputPin());
    noise.Output().Connect(mixer->AddChannel().InputPin());
  }

  void Coefficients(double capture, double file, double white) {
    mixer->Channels()[0].SetCoefficient(capture);
    mixer->Channels()[1].SetCoefficient(file);
    mixer->Channels()[2].SetCoefficient(white);
  }
  void Run(int ms) { testing_engine::RunClocks(timer, executor, ms); }
  // The dominant frequencies of channel 0 since the last call.
  std::vector<double> Take() { return dominant.Take(); }

  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::ScratchFolder folder;
  testing_engine::DominantFrequencies dominant;
  runtime::ComponentPtr<TALAudioMixer> mixer = MainMixer();
  runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
  NoisePath noise;
};

TEST_F(AudioChain, TheChosenSourceReachesTheSpectrum) {
  noise.noise->Start();
  player->SetFileName(testing_engine::ToneFile(folder, "tone.wav", kTone, 10));
  player->Start();
  Coefficients(0, 1, 0);
  Run(300);
  Take();  // the start, and the file's input joining late

  Run(500);
  std::vector<double> tone = Take();
  ASSERT_GT(tone.size(), 50u);
  for (const double f : tone) ASSERT_DOUBLE_EQ(f, kTone);

  Coefficients(0, 0, 1);
  Run(50);
  Take();
  Run(500);
  const std::vector<double> white = Take();
  ASSERT_GT(white.size(), 50u);
  EXPECT_GT(std::set<double>(white.begin(), white.end()).size(), 10u);

  Coefficients(0, 1, 0);
  Run(50);
  Take();
  Run(500);
  tone = Take();
  ASSERT_GT(tone.size(), 50u);
  for (const double f : tone) ASSERT_DOUBLE_EQ(f, kTone);

  player->Stop();
  noise.noise->Stop();
}

}  // namespace
}  // namespace vx

#pragma once
// The tones of a stress run: stereo sines at 44100 Hz, a third of full scale,
// as libsndfile takes them (±1.0 at full scale).

#include <vector>

#include "support/WaveFileWriter.h"

namespace vx::stress {

inline constexpr int kToneRate = 44100;

inline std::vector<double> StereoTone(double frequency, double seconds) {
  std::vector<double> samples = testing_support::FullScaleTone(
      static_cast<int>(seconds * kToneRate), 2, kToneRate, frequency);
  for (double& sample : samples) sample /= 3;
  return samples;
}

}  // namespace vx::stress

#pragma once
// What the spectrum tests share: where the frames of a channel must begin
// (an independent statement of the framing rule), and a direct, extended
// precision DFT as the oracle of the lines.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vx::testing_spectrum {

// The first sample of every frame that a channel fed with buffers of `sizes`
// samples yields, in order: frames of n samples back to back up to the end of
// the call that completes the first one; from there each frame begins `step`
// samples (n for step 0) after the frame before it. A frame counts once all
// its samples have arrived.
inline std::vector<std::uint64_t> ExpectedFrameStarts(std::uint32_t n, std::uint32_t step,
                                                      const std::vector<std::uint32_t>& sizes) {
  std::uint64_t total = 0;
  std::uint64_t firstCallEnd = 0;
  for (std::uint32_t size : sizes) {
    total += size;
    if (firstCallEnd == 0 && total >= n) firstCallEnd = total;
  }
  std::vector<std::uint64_t> starts;
  if (firstCallEnd == 0) return starts;
  // The last frame begun by the call that completed the first frame.
  const std::uint64_t last = firstCallEnd % n != 0 ? firstCallEnd / n * n : firstCallEnd - n;
  for (std::uint64_t start = 0; start <= last && start + n <= total; start += n) {
    starts.push_back(start);
  }
  const std::uint64_t stride = step == 0 ? n : step;
  for (std::uint64_t start = last + stride; start + n <= total; start += stride) {
    starts.push_back(start);
  }
  return starts;
}

// |X_k| × scale for k = 0 … n/2 − 1 of the n samples at `frame`, summed in
// extended precision.
inline std::vector<double> DirectMagnitudes(const double* frame, std::uint32_t n, double scale) {
  std::vector<double> magnitudes(n / 2);
  for (std::uint32_t k = 0; k < n / 2; ++k) {
    long double re = 0;
    long double im = 0;
    for (std::uint32_t t = 0; t < n; ++t) {
      const long double angle = -2 * std::numbers::pi_v<long double> *
                                static_cast<long double>((std::uint64_t{k} * t) % n) / n;
      re += frame[t] * std::cos(angle);
      im += frame[t] * std::sin(angle);
    }
    magnitudes[k] = static_cast<double>(std::sqrt(re * re + im * im) * scale);
  }
  return magnitudes;
}

// n samples of amplitude × sin(2π bin t / n).
inline std::vector<double> SineOnBin(std::uint32_t n, std::uint32_t bin, double amplitude) {
  std::vector<double> samples(n);
  for (std::uint32_t t = 0; t < n; ++t) {
    samples[t] = amplitude * std::sin(2 * std::numbers::pi * ((std::uint64_t{bin} * t) % n) / n);
  }
  return samples;
}

}  // namespace vx::testing_spectrum

#pragma once
// Weights of the three-lobe Lanczos resize: six taps, -2 ... +3 around the
// source pixel at or before the sample.

#include <array>

namespace vx::vm {

// T[i] = sinc(i / 100) * sinc(i / 300) for i = 0 ... 300, sinc(x) = sin(pi x) / (pi x):
// the kernel sampled every hundredth of a pixel. T[0] = 1; T[100], T[200] and
// T[300] are exactly 0.
const std::array<float, 301>& LanczosTable();

// The weights of taps -2 ... +3 for a sample `fraction` past tap 0: each is the
// table interpolated at 100 x the tap's distance (0 at a distance of 3 or
// more), and the six are divided by their sum.
void ResizeLanczosWeights(float fraction, float* weights);

}  // namespace vx::vm

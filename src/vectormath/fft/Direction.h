#pragma once

namespace vx::fft {

// Forward: e^(-2*pi*i*nk/N); inverse: e^(+2*pi*i*nk/N).
enum class Direction { Forward, Inverse };

}  // namespace vx::fft

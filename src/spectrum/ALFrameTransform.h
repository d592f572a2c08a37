#pragma once
// From one frame of N = 2^order samples to one spectrum line: the forward
// real FFT (no window function) with the chosen scaling, the magnitudes of
// bins 0 … N/2 − 1, bin 0 set to 0, optionally in decibels; and the reading
// of a line's dominant bin as a frequency.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dataflow/SLComplexBuffer.h"
#include "dataflow/SLRealBuffer.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx {

// Scaling of the forward FFT: none, by 1/N, by 1/√N.
enum class TSLFourierNormalization { fnNone, fnNormalize, fnNormalizeSqrt };
// Line values as magnitudes, 10·log10 or 20·log10 of them.
enum class TALdBMode { adbNone, adbPower, adbAmplitude };

std::span<const std::string_view> EnumNames(TSLFourierNormalization);
std::span<const std::string_view> EnumNames(TALdBMode);

// The value of a bin whose magnitude is not positive, in decibels: the most
// negative double.
inline constexpr double kNoDecibels = -1.7976931348623157e308;

// The FFT record of one frame size and scaling, with the spectrum it fills.
// Read-only while lines are made; one thread at a time makes lines.
class TALFrameTransform {
 public:
  // The record is made by the audio dispatcher's ippsFFTInitAlloc_R_64f (hint 2,
  // accurate); Ready() is false when it could not be made.
  TALFrameTransform(std::int32_t order, TSLFourierNormalization normalization);
  ~TALFrameTransform();
  TALFrameTransform(const TALFrameTransform&) = delete;
  TALFrameTransform& operator=(const TALFrameTransform&) = delete;

  bool Ready() const { return FIntState != nullptr; }
  std::int32_t Order() const { return FOrder; }
  std::uint32_t FrameSize() const { return std::uint32_t{1} << FOrder; }

  // A line of N/2 values from the N samples of `frame` (the previous line's
  // buffer again when nobody holds it any more): magnitudes with
  // bin 0 set to 0; in a dB mode each other value v becomes 10·log10(v)
  // (adbPower) or 20·log10(v) (adbAmplitude), kNoDecibels for v ≤ 0.
  IPtr<TSLRealBuffer> Line(const double* frame, TALdBMode mode);

 private:
  const std::int32_t FOrder;
  fft::FFTSpec* FIntState = nullptr;
  IPtr<TSLComplexBuffer>
      FSpectrum;  // the transform of the latest frame: bins 0 … N/2 in CCS layout
  // FSpectrum's values: the buffer is never shared, so they stay where they are.
  TOWRealComplex* const FSpectrumValues;
  std::vector<std::uint8_t> FWork;  // the transform's work memory (four-step orders only)
  IPtr<TSLRealBuffer> FLine;        // the latest line, reused once its receivers let it go
};

// The first bin of the largest value (bin 0 takes part): a later bin wins
// only with a strictly greater value.
std::uint32_t DominantBin(const double* line, std::uint32_t count);

// The frequency of `bin` in a line of `binCount` bins spanning 0 … maxFrequency.
inline double BinToFrequency(std::uint32_t bin, double maxFrequency, std::uint32_t binCount) {
  return bin * maxFrequency / binCount;
}

}  // namespace vx

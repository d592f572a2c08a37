#include "spectrum/ALFrameTransform.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "spectrum/ALReusedBuffer.h"
#include "vectormath/fft/FFTRows.h"
#include "vectormath/float/ElementwiseRows.h"

namespace vx {

namespace {

constexpr std::array<std::string_view, 3> kNormalizationNames{"fnNone", "fnNormalize",
                                                              "fnNormalizeSqrt"};
constexpr std::array<std::string_view, 3> kdBModeNames{"adbNone", "adbPower", "adbAmplitude"};

// The record's flag: 1 scales the forward transform by 1/N, 4 both directions
// by 1/√N, 8 neither.
std::int32_t FlagOf(TSLFourierNormalization normalization) {
  switch (normalization) {
    case TSLFourierNormalization::fnNormalize:
      return 1;
    case TSLFourierNormalization::fnNormalizeSqrt:
      return 4;
    case TSLFourierNormalization::fnNone:
      break;
  }
  return 8;
}

constexpr std::int32_t kAccurateHint = 2;

// Every value but bin 0 (which stays 0) as `factor` × log10 of it.
void ToDecibels(double* line, std::uint32_t count, long double factor) {
  for (std::uint32_t i = 1; i < count; ++i) {
    const double v = line[i];
    line[i] =
        v > 0 ? static_cast<double>(factor * std::log10(static_cast<long double>(v))) : kNoDecibels;
  }
}

}  // namespace

std::span<const std::string_view> EnumNames(TSLFourierNormalization) {
  return kNormalizationNames;
}

std::span<const std::string_view> EnumNames(TALdBMode) {
  return kdBModeNames;
}

TALFrameTransform::TALFrameTransform(std::int32_t order, TSLFourierNormalization normalization)
    : FOrder(order),
      FSpectrum(TSLComplexBuffer::CreateSize(FrameSize() / 2 + 1)),
      FSpectrumValues(FSpectrum->Write()) {
  ALDispatcher::ippsFFTInitAlloc_R_64f(&FIntState, order, FlagOf(normalization), kAccurateHint);
  // The transform takes its work memory from the first 16-byte boundary.
  if (FIntState != nullptr && FIntState->workSize > 0) FWork.resize(FIntState->workSize + 15u);
}

TALFrameTransform::~TALFrameTransform() {
  if (FIntState != nullptr) ALDispatcher::ippsFFTFree_R_64f(FIntState);
}

IPtr<TSLRealBuffer> TALFrameTransform::Line(const double* frame, TALdBMode mode) {
  TOWRealComplex* spectrum = FSpectrumValues;
  // The work memory of four-step orders is the transform's own, so no frame
  // allocates. Only the lower half of the spectrum is read below: its upper
  // half, the mirror image, is not expanded.
  ALDispatcher::ippsFFTFwd_RToCCS_64f(frame, reinterpret_cast<double*>(spectrum), FIntState,
                                      FWork.empty() ? nullptr : FWork.data());

  const std::uint32_t bins = FrameSize() / 2;
  IPtr<TSLRealBuffer> line = ReusedOrNew(FLine, bins);
  double* values = line->Write();
  SLBasicDispatcher::ippsMagnitude_64fc(spectrum, values, static_cast<std::int32_t>(bins));
  values[0] = 0;
  if (mode == TALdBMode::adbPower) ToDecibels(values, bins, 10);
  if (mode == TALdBMode::adbAmplitude) ToDecibels(values, bins, 20);
  return line;
}

namespace {

// The scan as written: the first bin of the largest value, a later bin winning
// only with a strictly greater one.
std::uint32_t FirstLargest(const double* line, std::uint32_t count) {
  std::uint32_t best = 0;
  double largest = line[0];
  for (std::uint32_t i = 1; i < count; ++i) {
    if (line[i] > largest) {
      best = i;
      largest = line[i];
    }
  }
  return best;
}

}  // namespace

std::uint32_t DominantBin(const double* line, std::uint32_t count) {
  // Without NaNs the scan finds the first bin equal to the maximum: the
  // maximum is taken two lanes at a time, with no branch per bin, and then
  // looked for. A NaN, which never wins the scan, takes the scan itself.
  if (count < 4) return FirstLargest(line, count);
  __m128d largest = _mm_loadu_pd(line);
  __m128d unordered = _mm_cmpunord_pd(largest, largest);
  std::uint32_t i = 2;
  for (; i + 2 <= count; i += 2) {
    const __m128d v = _mm_loadu_pd(line + i);
    largest = _mm_max_pd(largest, v);
    unordered = _mm_or_pd(unordered, _mm_cmpunord_pd(v, v));
  }
  double maximum =
      std::max(_mm_cvtsd_f64(largest), _mm_cvtsd_f64(_mm_unpackhi_pd(largest, largest)));
  bool nan = _mm_movemask_pd(unordered) != 0;
  for (; i < count; ++i) {
    nan = nan || std::isnan(line[i]);
    maximum = std::max(maximum, line[i]);
  }
  if (nan) return FirstLargest(line, count);
  std::uint32_t bin = 0;
  while (line[bin] != maximum) ++bin;
  return bin;
}

}  // namespace vx

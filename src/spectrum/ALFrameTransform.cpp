#include "spectrum/ALFrameTransform.h"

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
    : FOrder(order), FSpectrum(TSLComplexBuffer::CreateSize(FrameSize() / 2 + 1)) {
  ALDispatcher::ippsFFTInitAlloc_R_64f(&FIntState, order, FlagOf(normalization), kAccurateHint);
  // The transform takes its work memory from the first 16-byte boundary.
  if (FIntState != nullptr && FIntState->workSize > 0) FWork.resize(FIntState->workSize + 15u);
}

TALFrameTransform::~TALFrameTransform() {
  if (FIntState != nullptr) ALDispatcher::ippsFFTFree_R_64f(FIntState);
}

IPtr<TSLRealBuffer> TALFrameTransform::Line(const double* frame, TALdBMode mode) {
  TOWRealComplex* spectrum = FSpectrum->Write();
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

std::uint32_t DominantBin(const double* line, std::uint32_t count) {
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

}  // namespace vx

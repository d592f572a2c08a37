#include "audio/ALRateConverter.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dataflow/ALSampleKernels.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

// Upsampling, the fixed-rate engine gives its output in bursts as long as
// half a second for the slowest inputs (its transform blocks lie at the
// output rate); the variable-rate engine gives it as it goes, after a delay
// that stays put once the first samples are out, so a small margin covers its
// rounding. Downsampling, the fixed-rate engine costs a tenth as much and its
// bursts stay within a thousand output frames.
constexpr std::uint32_t kUpsamplingMargin = 64;
constexpr std::uint32_t kDownsamplingMargin = 1024;
// The transform blocks of the fixed-rate engine, as small as it takes them: the
// shorter its bursts, the shorter the delay.
constexpr unsigned kLog2DftSize = 8;
// Output frames asked of the resampler at a time.
constexpr std::size_t kOutputChunk = 4096;

// The samples of one container width, around their zero (8 bits: byte − 127),
// and the range they are held in when stored back.
template <std::uint32_t Width>
struct SampleWidth {
  static constexpr std::int64_t kZero = Width == 1 ? 127 : 0;
  static constexpr std::int64_t kMin = Width == 1 ? 0 : -(std::int64_t{1} << (8 * Width - 1));
  static constexpr std::int64_t kMax = Width == 1 ? 255 : (std::int64_t{1} << (8 * Width - 1)) - 1;

  static float Load(const std::uint8_t* p) {
    return static_cast<float>(SignedSample(p, 8 * Width));
  }
  // Rounded to the nearest, held within the container's range: a band-limited
  // signal overshoots where the input was clipped.
  static void Store(float value, std::uint8_t* p) {
    const auto stored =
        std::clamp<std::int64_t>(std::llrint(static_cast<double>(value)) + kZero, kMin, kMax);
    WriteSample(static_cast<std::int32_t>(stored), p, 8 * Width);
  }
};

template <>
float SampleWidth<2>::Load(const std::uint8_t* p) {
  std::int16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <>
void SampleWidth<2>::Store(float value, std::uint8_t* p) {
  const auto stored = static_cast<std::int16_t>(
      std::clamp<std::int64_t>(std::llrint(static_cast<double>(value)), kMin, kMax));
  std::memcpy(p, &stored, sizeof stored);
}

// Calls `f` with the SampleWidth of `width` bytes.
template <class F>
void WithWidth(std::uint32_t width, F&& f) {
  switch (width) {
    case 1:
      return f(SampleWidth<1>{});
    case 2:
      return f(SampleWidth<2>{});
    case 3:
      return f(SampleWidth<3>{});
    case 4:
      return f(SampleWidth<4>{});
    default:
      throw ERangeError(Format("Sample width out of range = %u", width * 8));
  }
}

void Check(soxr_error_t error) {
  if (error != nullptr) throw Exception(Format("Rate conversion failed: %s", error));
}

}  // namespace

void TALRateConverter::SoxrDelete::operator()(soxr* resampler) const {
  soxr_delete(resampler);
}

TALRateConverter::TALRateConverter() = default;
TALRateConverter::~TALRateConverter() = default;

TALRateConverter::Shape TALRateConverter::ShapeOf(TALAudioBuffer& input, std::uint32_t needed,
                                                  TALAudioBuffer& target) {
  return {needed, target.GetSize(), std::min(input.GetChannels(), target.GetChannels()),
          target.GetSampleBitWidth() / 8};
}

void TALRateConverter::Reset() {
  FResampler.reset();
  FEnded = false;
  FPending.clear();
  FPendingStart = 0;
}

void TALRateConverter::StartResampler(const Shape& shape) {
  FShape = shape;
  FEnded = false;
  const bool up = shape.needed < shape.size;
  FMargin = up ? kUpsamplingMargin : kDownsamplingMargin;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, up ? SOXR_VR : 0);
  soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  runtime.log2_min_dft_size = kLog2DftSize;
  runtime.log2_large_dft_size = kLog2DftSize;
  soxr_error_t error = nullptr;
  // The variable-rate engine is made for its highest ratio, then set to it.
  FResampler.reset(
      up ? soxr_create(1, 1, shape.channels, &error, &io, &quality, &runtime)
         : soxr_create(shape.needed, shape.size, shape.channels, &error, &io, &quality, &runtime));
  Check(error);
  if (up) {
    Check(soxr_set_io_ratio(FResampler.get(), static_cast<double>(shape.needed) / shape.size, 0));
  }
}

void TALRateConverter::Feed(TALAudioBuffer& input, std::uint32_t frames) {
  const std::uint32_t channels = FShape.channels;
  const std::uint32_t step = input.GetDataStep();
  const std::uint8_t* const samples = input.Read();
  FInput.resize(std::size_t{frames} * channels);
  WithWidth(FShape.width, [&](auto sample) {
    float* to = FInput.data();
    for (std::uint32_t i = 0; i < frames; ++i) {
      const std::uint8_t* frame = samples + std::size_t{i} * step;
      for (std::uint32_t c = 0; c < channels; ++c) *to++ = sample.Load(frame + c * FShape.width);
    }
  });
  FOutput.clear();
  std::size_t offered = 0;
  // All input is taken; the output comes in as many chunks as it needs.
  for (;;) {
    const std::size_t had = FOutput.size();
    FOutput.resize(had + kOutputChunk * channels);
    std::size_t taken = 0;
    std::size_t given = 0;
    Check(soxr_process(FResampler.get(), FInput.data() + offered * channels, frames - offered,
                       &taken, FOutput.data() + had, kOutputChunk, &given));
    offered += taken;
    FOutput.resize(had + given * channels);
    if (offered == frames && given < kOutputChunk) break;
  }
}

void TALRateConverter::FlushResampler() {
  FOutput.clear();
  for (;;) {
    const std::size_t had = FOutput.size();
    FOutput.resize(had + kOutputChunk * FShape.channels);
    std::size_t given = 0;
    Check(soxr_process(FResampler.get(), nullptr, 0, nullptr, FOutput.data() + had, kOutputChunk,
                       &given));
    FOutput.resize(had + given * FShape.channels);
    if (given == 0) break;
  }
  FEnded = true;
}

void TALRateConverter::AppendOutput() {
  // What was passed on leaves the front once it is the larger part.
  if (FPendingStart > 0 && FPendingStart * FShape.channels * 2 >= FPending.size()) {
    FPending.erase(FPending.begin(),
                   FPending.begin() + static_cast<std::ptrdiff_t>(FPendingStart * FShape.channels));
    FPendingStart = 0;
  }
  FPending.insert(FPending.end(), FOutput.begin(), FOutput.end());
}

void TALRateConverter::Convert(TALAudioBuffer& input, std::uint32_t needed,
                               TALAudioBuffer& target) {
  const Shape shape = ShapeOf(input, needed, target);
  if (!FResampler || shape != FShape) {
    Reset();
    StartResampler(shape);
  } else if (FEnded) {
    // More of the stream after its end (a start in the same format while its
    // last frames still played): they follow what is pending.
    StartResampler(shape);
  }
  Feed(input, needed);
  // Not a whole buffer yet: silence goes ahead of this pass's output, so that
  // the converted frames, once they come, come without a break.
  const std::size_t ready = PendingFrames() + FOutput.size() / shape.channels;
  if (ready < shape.size) {
    FPending.insert(FPending.end(), (shape.size + FMargin - ready) * shape.channels, 0.0f);
  }
  AppendOutput();
  TakeInto(target);
}

bool TALRateConverter::Drain(TALAudioBuffer* last, std::uint32_t needed, TALAudioBuffer& target) {
  const bool fed = last != nullptr && last->GetSize() > 0;
  if (fed) {
    const Shape shape = ShapeOf(*last, needed, target);
    if (!FResampler || shape != FShape) {
      Reset();
      StartResampler(shape);
    } else if (FEnded) {
      StartResampler(shape);
    }
    Feed(*last, last->GetSize());
    AppendOutput();
  }
  if (!FResampler) {
    target.Zero();
    return false;
  }
  if (!FEnded) {
    FlushResampler();
    AppendOutput();
  }
  TakeInto(target);
  return PendingFrames() > 0;
}

void TALRateConverter::TakeInto(TALAudioBuffer& target) {
  const std::uint32_t size = target.GetSize();
  const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(PendingFrames(), size));
  // At the end of the stream: silence after it.
  if (frames < size) target.Zero();
  const std::uint32_t channels = FShape.channels;
  const std::uint32_t width = FShape.width;
  const std::uint32_t step = target.GetDataStep();
  std::uint8_t* const samples = target.Write();
  const float* const from = FPending.data() + FPendingStart * channels;
  WithWidth(width, [&](auto sample) {
    for (std::uint32_t c = 0; c < target.GetChannels(); ++c) {
      // A mono input goes into every channel.
      const std::uint32_t source = std::min(c, channels - 1);
      std::uint8_t* to = samples + c * width;
      for (std::uint32_t i = 0; i < frames; ++i, to += step) {
        sample.Store(from[std::size_t{i} * channels + source], to);
      }
    }
  });
  FPendingStart += frames;
}

}  // namespace vx

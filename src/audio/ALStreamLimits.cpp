/*
 * Checks a stream's channel count, sample rate and bytes per second against the chain's limits, in
 * that order, and returns the first that fails as a message for the user, or an empty string when
 * all hold; the format overload derives bytes per sample from the block size.
 */
#include "audio/ALStreamLimits.h"

#include "platform/rtl/Exceptions.h"

namespace vx {

std::string WhyNotCarried(std::uint32_t channels, std::uint32_t sampleBytes, std::uint32_t rate) {
  if (channels < 1 || channels > kMaxStreamChannels) {
    return Format("%u channels; supported 1 to %u", channels, kMaxStreamChannels);
  }
  if (rate < kMinStreamRate || rate > kMaxStreamRate) {
    return Format("sample rate %u Hz; supported %u to %u Hz", rate, kMinStreamRate, kMaxStreamRate);
  }
  // The 64-bit product cannot wrap: 16383 channels × 4 bytes × 10240000 Hz is 671047680000, well
  // past the limit.
  const std::uint64_t bytes = std::uint64_t{channels} * sampleBytes * rate;
  if (bytes > kMaxStreamBytesPerSecond) {
    return Format("%u channels of %u bytes at %u Hz: %llu bytes a second; supported up to %llu",
                  channels, sampleBytes, rate, static_cast<unsigned long long>(bytes),
                  static_cast<unsigned long long>(kMaxStreamBytesPerSecond));
  }
  return {};
}

std::string WhyNotCarried(const TALWaveFormatExtensible& format) {
  const std::uint32_t channels = format.nChannels;
  // Zero channels avoids dividing by zero; the channel check then reports it.
  return WhyNotCarried(channels, channels == 0 ? 0 : format.nBlockAlign / channels,
                       format.nSamplesPerSec);
}

}  // namespace vx

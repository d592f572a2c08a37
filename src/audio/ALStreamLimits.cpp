#include "audio/ALStreamLimits.h"

#include "platform/rtl/Exceptions.h"

namespace vx {

std::string WhyNotCarried(const TALWaveFormatExtensible& format) {
  if (format.nChannels < 1 || format.nChannels > kMaxStreamChannels) {
    return Format("%u channels; supported 1 to %u", unsigned{format.nChannels}, kMaxStreamChannels);
  }
  if (format.nSamplesPerSec < kMinStreamRate || format.nSamplesPerSec > kMaxStreamRate) {
    return Format("sample rate %u Hz; supported %u to %u Hz", format.nSamplesPerSec, kMinStreamRate,
                  kMaxStreamRate);
  }
  return {};
}

}  // namespace vx

/*
 * Converts stream samples to milliseconds and back from dwRate and dwScale, multiplying in 128
 * bits before dividing.
 */
#include "platform/wavefile/AviFile.h"

namespace vx::wavefile {

namespace {
using Wide = __int128;  // products of three 32-bit factors
}  // namespace

std::int64_t SampleToTime(const TStreamInfo& info, std::int64_t sample) {
  if (info.dwRate == 0) return 0;
  // With dwScale 4 and dwRate 176400, sample 44100 gives 44100 × 4 × 1000 / 176400 = 1000 ms.
  const Wide time = static_cast<Wide>(sample) * info.dwScale * 1000 / info.dwRate;
  return static_cast<std::int64_t>(time);
}

std::int64_t TimeToSample(const TStreamInfo& info, std::int64_t milliseconds) {
  if (info.dwRate == 0 || info.dwScale == 0) return 0;
  const Wide sample =
      static_cast<Wide>(milliseconds) * info.dwRate / (std::int64_t{info.dwScale} * 1000);
  return static_cast<std::int64_t>(sample);
}

}  // namespace vx::wavefile

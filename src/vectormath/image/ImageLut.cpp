#include "vectormath/image/ImageLut.h"

#include <algorithm>
#include <array>

#include "platform/rtl/Conversions.h"
#include "vectormath/image/Region.h"

namespace vx::vm {

namespace {

constexpr int kChannels = 4;

using Table = std::array<std::uint8_t, 256>;

std::uint8_t ClampToByte(std::int32_t x) {
  return static_cast<std::uint8_t>(std::clamp(x, 0, 255));
}

// a - b as 32-bit integers, wrapping as 32-bit arithmetic does.
std::int32_t Difference(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) - b);
}

// The table of one channel. The extended-precision steps below, in this order,
// decide the bytes at exact halves: the roundings of the slope and of the
// products can turn a half into the byte below.
Table BuildTable(const std::int32_t* values, const std::int32_t* levels, std::int32_t n) {
  Table table;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);  // below the first level
  for (std::int32_t k = 0; k + 1 < n; ++k) {
    // The bytes j0 .. j1 - 1 of the segment. A segment that starts above 255
    // holds no byte, and one that starts below 0 still interpolates byte 0:
    // neither may take the level's own value for a byte that is not the level.
    const std::int32_t j0 = std::max(levels[k], 0);
    const std::int32_t j1 = std::min(levels[k + 1], 256);
    if (j0 >= j1) continue;
    if (j1 - j0 == 1 && j0 == levels[k]) {
      table[j0] = ClampToByte(values[k]);
      continue;
    }
    const long double slope = static_cast<long double>(Difference(values[k + 1], values[k])) /
                              Difference(levels[k + 1], levels[k]);
    const long double base = (values[k] + 0.5L) - slope * levels[k];
    for (std::int32_t j = j0; j < j1; ++j)
      table[j] = ClampToByte(TruncToInt<std::int32_t>(base + slope * j));
  }
  for (std::int32_t i = std::clamp(levels[n - 1], 0, 256); i < 256; ++i)
    table[i] = static_cast<std::uint8_t>(i);  // from the last level on
  return table;
}

}  // namespace

VectorStatus ippiLUT_Linear_8u_C4R(const std::uint8_t* pSrc, std::int32_t srcStep,
                                   std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                   const std::int32_t* pValues[4], const std::int32_t* pLevels[4],
                                   const std::int32_t nLevels[4]) {
  if (pSrc == nullptr || pDst == nullptr || pValues == nullptr || pLevels == nullptr ||
      nLevels == nullptr)
    return kStsNullPtrErr;
  for (int c = 0; c < kChannels; ++c) {
    if (pValues[c] == nullptr || pLevels[c] == nullptr) return kStsNullPtrErr;
    if (nLevels[c] < 2) return kStsLutLevelsErr;
  }
  if (IsEmpty(roiSize)) return kStsSizeErr;
  if (srcStep < 1 || dstStep < 1) return kStsStepErr;
  std::array<Table, kChannels> tables;
  for (int c = 0; c < kChannels; ++c) tables[c] = BuildTable(pValues[c], pLevels[c], nLevels[c]);
  ForEachRow(
      roiSize.height, std::int64_t{roiSize.width} * kChannels,
      [&tables](const std::uint8_t* src, std::uint8_t* dst, std::int64_t length) {
        for (std::int64_t i = 0; i < length; ++i) dst[i] = tables[i % kChannels][src[i]];
      },
      Plane<const std::uint8_t>{pSrc, srcStep}, Plane<std::uint8_t>{pDst, dstStep});
  return kStsOk;
}

}  // namespace vx::vm

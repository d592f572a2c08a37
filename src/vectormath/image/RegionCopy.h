#pragma once
// Fills, copies and element conversions of image regions, shared by the
// picture entries and by the one-channel sample entries (which also use them
// for results that are all one value or an unchanged copy).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/image/Region.h"

namespace vx::vm {

// Every pixel of the region = the kChannels elements at `pixel`. Checks: pDst
// or pixel null (-8); width or height below 1 (-6); dstStep < 1 (-14).
template <int kChannels, class T>
VectorStatus FillRegion(const T* pixel, T* pDst, std::int32_t dstStep, RegionSize roi) {
  if (pDst == nullptr || pixel == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  if (dstStep < 1) return kStsStepErr;
  ForEachRow(
      roi.height, std::int64_t{roi.width} * kChannels,
      [pixel](T* row, std::int64_t length) {
        for (std::int64_t i = 0; i < length; i += kChannels) std::copy_n(pixel, kChannels, row + i);
      },
      Plane<T>{pDst, dstStep});
  return kStsOk;
}

// Each row of the destination region = the same row of the source region.
// Checks: pSrc, pDst null (-8); width or height below 1 (-6). The steps are
// used as given, unchecked.
template <int kChannels, class T>
VectorStatus CopyRegion(const T* pSrc, std::int32_t srcStep, T* pDst, std::int32_t dstStep,
                        RegionSize roi) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  ForEachRow(
      roi.height, std::int64_t{roi.width} * kChannels,
      [](const T* src, T* dst, std::int64_t length) {
        std::memmove(dst, src, static_cast<std::size_t>(length) * sizeof(T));
      },
      Plane<const T>{pSrc, srcStep}, Plane<T>{pDst, dstStep});
  return kStsOk;
}

// Each element of the destination region = convert(the same element of the
// source region). Checks: pSrc, pDst null (-8); width or height below 1 (-6);
// srcStep or dstStep < 1 (-14).
template <class From, class To, class Convert>
VectorStatus ConvertRegion(const From* pSrc, std::int32_t srcStep, To* pDst, std::int32_t dstStep,
                           RegionSize roi, Convert convert) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  if (srcStep < 1 || dstStep < 1) return kStsStepErr;
  ForEachRow(
      roi.height, roi.width,
      [&convert](const From* src, To* dst, std::int64_t length) {
        for (std::int64_t i = 0; i < length; ++i) dst[i] = convert(src[i]);
      },
      Plane<const From>{pSrc, srcStep}, Plane<To>{pDst, dstStep});
  return kStsOk;
}

}  // namespace vx::vm

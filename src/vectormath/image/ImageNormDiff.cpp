/*
 * Sums the absolute differences of corresponding bytes in two one-byte regions. ForEachRow hands
 * the lambda one long run when both regions have no gap between rows, and row by row otherwise.
 * Each run is summed in 64 bits, then added to a long double total.
 */
#include "vectormath/image/ImageNormDiff.h"

#include <cstdlib>

#include "vectormath/image/Region.h"

namespace vx::vm {

VectorStatus ippiNormDiff_L1_8u_C1R(const std::uint8_t* pSrc1, std::int32_t src1Step,
                                    const std::uint8_t* pSrc2, std::int32_t src2Step,
                                    RegionSize roiSize, double* pValue) {
  if (pSrc1 == nullptr || pSrc2 == nullptr || pValue == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roiSize)) return kStsSizeErr;
  if (src1Step < 1 || src2Step < 1) return kStsStepErr;
  long double total = 0;
  ForEachRow(
      roiSize.height, roiSize.width,
      [&total](const std::uint8_t* a, const std::uint8_t* b, std::int64_t length) {
        // A row of 2^31 - 1 bytes may sum to nearly 2^39: 32 bits would wrap.
        std::uint64_t row = 0;
        // Both bytes are promoted to int before the subtraction, so the difference lies in
        // -255..255 and its absolute value fits in row. For example, 3 - 10 adds 7.
        for (std::int64_t i = 0; i < length; ++i) row += std::abs(a[i] - b[i]);
        total += row;
      },
      Plane<const std::uint8_t>{pSrc1, src1Step}, Plane<const std::uint8_t>{pSrc2, src2Step});
  *pValue = static_cast<double>(total);
  return kStsOk;
}

}  // namespace vx::vm

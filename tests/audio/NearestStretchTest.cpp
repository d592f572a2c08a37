#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/NearestStretch.h"

namespace vx {
namespace {

struct StretchCase {
  const char* name;
  std::uint32_t sourceCount;
  std::uint32_t targetCount;
  double step;
  std::vector<std::uint32_t> indices;  // the source item of each target item
};

// The real engine steps by (n − 1) ÷ m, the audio engine by n ÷ m.
const StretchCase kCases[] = {
    // p = 0, 0.375, 0.75, 1.125, 1.5, 1.875, 2.25, 2.625: Round(1.5) = 2
    {"FourToEightRealStep", 4, 8, 3.0 / 8, {0, 0, 1, 1, 2, 2, 2, 3}},
    // p = 0, 0.5, 1, 1.5, ..., 3.5: halves go to the even neighbour, 4 is held to 3
    {"FourToEightAudioStep", 4, 8, 4.0 / 8, {0, 0, 1, 2, 2, 2, 3, 3}},
    // p = 0, 2.67, 5.33
    {"EightToThree", 8, 3, 8.0 / 3, {0, 3, 5}},
    {"OneToFour", 1, 4, 0.0, {0, 0, 0, 0}},
    {"NothingToFill", 5, 0, 5.0, {}},
};

class NearestStretch : public testing::TestWithParam<std::uint32_t> {};

// Items of every width are copied whole and as stored, from and to strided
// memory; the bytes between the target's items are left alone.
TEST_P(NearestStretch, TakesTheNearestItemAddingThePositionUp) {
  const std::uint32_t width = GetParam();
  const std::size_t sourceStride = width + 3;
  const std::size_t targetStride = 2 * width;
  for (const StretchCase& c : kCases) {
    std::vector<std::uint8_t> source(c.sourceCount * sourceStride);
    for (std::size_t b = 0; b < source.size(); ++b)
      source[b] = static_cast<std::uint8_t>(b * 7 + 1);
    std::vector<std::uint8_t> target(c.targetCount * targetStride, 0xEE);
    StretchNearest(source.data(), c.sourceCount, sourceStride, target.data(), c.targetCount,
                   targetStride, width, c.step);
    std::vector<std::uint8_t> expected(target.size(), 0xEE);
    for (std::uint32_t i = 0; i < c.targetCount; ++i) {
      for (std::uint32_t b = 0; b < width; ++b) {
        expected[i * targetStride + b] = source[c.indices[i] * sourceStride + b];
      }
    }
    EXPECT_EQ(target, expected) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Width, NearestStretch, testing::Values(1u, 2u, 3u, 4u, 5u, 8u));

// Over a long stretch with a step that no double holds exactly, every
// position, added up item by item, is rounded as the library rounds it.
TEST(NearestStretchPositions, RoundAsTheLibraryDoesAlongTheAddedUpPosition) {
  const std::uint32_t n = 2322;
  const std::uint32_t m = 1000;
  std::vector<std::uint32_t> source(n);
  for (std::uint32_t i = 0; i < n; ++i) source[i] = i;
  std::vector<std::uint32_t> target(m);
  const double step = static_cast<double>(n) / m;
  StretchNearest(reinterpret_cast<const std::uint8_t*>(source.data()), n, 4,
                 reinterpret_cast<std::uint8_t*>(target.data()), m, 4, 4, step);
  double position = 0.0;
  for (std::uint32_t i = 0; i < m; ++i) {
    const double whole = std::nearbyint(position);
    ASSERT_EQ(target[i], std::min<std::uint32_t>(static_cast<std::uint32_t>(whole), n - 1))
        << "item " << i;
    position += step;
  }
}

}  // namespace
}  // namespace vx

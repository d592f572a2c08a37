/*
 * Checks EnumSet, which uses each enumerator's value as a bit position up to 63. It checks
 * include, exclude and contains, and the operators: * for intersection, - for difference, + for
 * union and <= for subset.
 */
#include <gtest/gtest.h>

#include "platform/rtl/EnumSet.h"

namespace vx {
namespace {

enum class Speaker { FrontLeft, FrontRight, FrontCenter, TopBackRight = 17, Last = 63 };
using Speakers = EnumSet<Speaker>;

TEST(EnumSet, IncludesExcludesAndCombines) {
  Speakers set{Speaker::FrontLeft, Speaker::FrontRight};
  EXPECT_EQ(set.Bits(), 0b11u);
  EXPECT_TRUE(set.Contains(Speaker::FrontRight));
  EXPECT_FALSE(set.Contains(Speaker::FrontCenter));
  set.Include(Speaker::TopBackRight);
  set.Include(Speaker::Last);
  // TopBackRight = 17 sets bit 17, and Last = 63 sets the top bit of the 64-bit word.
  EXPECT_EQ(set.Bits(), 0b11u | (1u << 17) | (std::uint64_t{1} << 63));
  set.Exclude(Speaker::FrontLeft);
  EXPECT_FALSE(set.Contains(Speaker::FrontLeft));

  const Speakers front{Speaker::FrontLeft, Speaker::FrontRight, Speaker::FrontCenter};
  // FrontLeft was excluded and FrontCenter was never added, so only FrontRight is in both sets.
  EXPECT_EQ(front * set, Speakers{Speaker::FrontRight});
  EXPECT_EQ(front - Speakers{Speaker::FrontCenter},
            (Speakers{Speaker::FrontLeft, Speaker::FrontRight}));
  EXPECT_EQ((Speakers{Speaker::FrontLeft} + Speakers{Speaker::FrontCenter}).Bits(), 0b101u);
  EXPECT_TRUE(Speakers{Speaker::FrontLeft} <= front);
  EXPECT_FALSE(front <= Speakers{Speaker::FrontLeft});
  EXPECT_TRUE(Speakers().Empty());
  EXPECT_EQ(Speakers::FromBits(0b100).Contains(Speaker::FrontCenter), true);
}

}  // namespace
}  // namespace vx

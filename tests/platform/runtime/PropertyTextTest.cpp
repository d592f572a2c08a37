/*
 * Tests the text form of property values. ToPropertyText writes booleans as True or False, numbers
 * without needless digits (44100.0 gives "44100"), and enumerators by name. FromPropertyText reads
 * them back, matching names without regard to case, and throws EConvertError for text out of the
 * target type's range, with trailing characters, or naming no value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/PropertyText.h"

namespace vx::runtime {

// Lists TSampleMode's names in enumerator order; the conversions below write and read its
// enumerators by these names.
enum class TSampleMode { smLinear, smLogarithmic };
constexpr std::array<std::string_view, 2> kSampleModeNames{"smLinear", "smLogarithmic"};
std::span<const std::string_view> EnumNames(TSampleMode) {
  return kSampleModeNames;
}

namespace {

TEST(PropertyText, WritesValuesAsTheStoredDescriptionDoes) {
  EXPECT_EQ(ToPropertyText(true), "True");
  EXPECT_EQ(ToPropertyText(false), "False");
  EXPECT_EQ(ToPropertyText(std::int32_t{-20000}), "-20000");
  EXPECT_EQ(ToPropertyText(std::uint32_t{4096}), "4096");
  EXPECT_EQ(ToPropertyText(0.1), "0.1");
  EXPECT_EQ(ToPropertyText(44100.0), "44100");
  EXPECT_EQ(ToPropertyText(std::string("Entrée audio")), "Entrée audio");
  EXPECT_EQ(ToPropertyText(TSampleMode::smLogarithmic), "smLogarithmic");
}

TEST(PropertyText, ReadsValuesBack) {
  EXPECT_TRUE(FromPropertyText<bool>("true"));
  EXPECT_FALSE(FromPropertyText<bool>("FALSE"));
  EXPECT_EQ(FromPropertyText<std::int32_t>("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(FromPropertyText<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(FromPropertyText<double>("1e-6"), 1e-6);
  // 0.1 + 0.2 is not exactly 0.3 in binary, so this checks that the text keeps every digit the
  // double needs to read back equal.
  EXPECT_EQ(FromPropertyText<double>(ToPropertyText(0.1 + 0.2)), 0.1 + 0.2);
  EXPECT_EQ(FromPropertyText<TSampleMode>("SMLINEAR"), TSampleMode::smLinear);
}

TEST(PropertyText, RejectsTextsThatNameNoValue) {
  EXPECT_THROW(FromPropertyText<bool>("yes"), EConvertError);
  // This is one past the largest int32.
  EXPECT_THROW(FromPropertyText<std::int32_t>("2147483648"), EConvertError);
  EXPECT_THROW(FromPropertyText<std::uint32_t>("-1"), EConvertError);
  // 256 is one past the largest uint8, so the range is checked for each target type.
  EXPECT_THROW(FromPropertyText<std::uint8_t>("256"), EConvertError);
  EXPECT_THROW(FromPropertyText<std::int32_t>("12abc"), EConvertError);
  EXPECT_THROW(FromPropertyText<std::int32_t>(""), EConvertError);
  EXPECT_THROW(FromPropertyText<double>("one"), EConvertError);
  EXPECT_THROW(FromPropertyText<TSampleMode>("smCubic"), EConvertError);
}

}  // namespace
}  // namespace vx::runtime

/*
 * Checks Guid: Parse runs both at compile time and at run time and accepts either case, ToString
 * writes the braced form in upper case, comparison is by value, and malformed text throws
 * EConvertError.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Guid.h"

namespace vx {
namespace {

TEST(Guid, ParsesTheBracedFormAndWritesItBack) {
  // The lower-case digits parse fine, and ToString writes them back in upper case.
  constexpr Guid guid = Guid::Parse("{20ACBC6D-DA0D-4359-8C78-CE0067d009a0}");
  static_assert(guid.data1 == 0x20ACBC6D && guid.data2 == 0xDA0D && guid.data3 == 0x4359);
  EXPECT_EQ(guid.data4[0], 0x8C);
  EXPECT_EQ(guid.data4[7], 0xA0);
  EXPECT_EQ(guid.ToString(), "{20ACBC6D-DA0D-4359-8C78-CE0067D009A0}");
}

TEST(Guid, ComparesByValue) {
  const Guid a = Guid::Parse("{58041272-EF20-4696-87E6-9EE46ABFBD89}");
  const Guid b = Guid::Parse("{58041272-EF20-4696-87E6-9EE46ABFBD8A}");
  EXPECT_EQ(a, Guid::Parse("{58041272-ef20-4696-87e6-9ee46abfbd89}"));
  EXPECT_NE(a, b);
  EXPECT_LT(a, b);
}

TEST(Guid, RejectsMalformedTexts) {
  // The cases are: empty text, one digit short, no braces with extra digits, a non-hexadecimal G,
  // and a wrong separator.
  for (const char* text :
       {"", "{20ACBC6D-DA0D-4359-8C78-CE0067D009A}", "20ACBC6D-DA0D-4359-8C78-CE0067D009A0ab",
        "{20ACBC6D-DA0D-4359-8C78-CE0067D009AG}", "{20ACBC6D+DA0D-4359-8C78-CE0067D009A0}"}) {
    EXPECT_THROW(Guid::Parse(text), EConvertError) << text;
  }
}

}  // namespace
}  // namespace vx

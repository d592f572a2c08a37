/*
 * Checks the message each exception class builds and the behaviour of Assert. All the classes
 * thrown here are caught through Exception, and ESLException is also caught as a std::exception.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

TEST(Exceptions, DeviceErrorsShowTheTextAndTheCodeInDecimalAndHexadecimal) {
  EXPECT_EQ(ESLException("Can't open audio device.", 2).Message(),
            "Can't open audio device. - 2 - 2");
  // 4294967295 is shown in decimal and again as upper-case hexadecimal FFFFFFFF.
  EXPECT_EQ(ESLException("Can't start audio device.", 4294967295u).Message(),
            "Can't start audio device. - 4294967295 - FFFFFFFF");
}

TEST(Exceptions, RunTimeErrorsCarryTheirMessages) {
  EXPECT_EQ(EListError(5).Message(), "List index out of bounds (5)");
  EXPECT_EQ(EAbstractError().Message(), "Abstract Error");
  EXPECT_EQ(EAssertionFailed().Message(), "Echec de l'assertion");
  EXPECT_EQ(ERangeError(Format("Index out of range = %u", 4294967295u)).Message(),
            "Index out of range = 4294967295");
}

TEST(Exceptions, AssertThrowsOnlyWhenTheConditionFails) {
  EXPECT_NO_THROW(Assert(true));
  try {
    // If Assert returned instead of throwing, FAIL would end the test here.
    Assert(false, "Cloning is not implemented for X");
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "Cloning is not implemented for X");
  }
  EXPECT_THROW(Assert(false), EAssertionFailed);
}

TEST(Exceptions, AllShareOneRoot) {
  EXPECT_THROW(throw EOutOfMemory(), Exception);
  EXPECT_THROW(throw EIntfCastError(), Exception);
  EXPECT_THROW(throw EOWException("x"), Exception);
  EXPECT_THROW(throw ESLException("x", 1), std::exception);
}

}  // namespace
}  // namespace vx

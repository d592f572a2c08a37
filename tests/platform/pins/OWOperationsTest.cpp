/*
 * Checks the operation objects that pins pass around. IsType is true for an operation's own class
 * and each class it derives from, and As returns null for any class the operation is not. Each
 * newly made operation gets an OperationID greater than the one made before it. Supplied-value,
 * range and pump-request operations keep the fields passed to Make, and fall back to defaults when
 * none are given.
 */
#include <gtest/gtest.h>

#include "platform/pins/OWOperations.h"

namespace vx {
namespace {

// The chain shown here is that an end-stop is a stop, which is a notify operation, while start
// belongs to another branch.
TEST(OWOperations, IsTypeMatchesTheClassAndEveryClassItDerivesFrom) {
  const IOWNotifyOperation endStop = Make<TOWEndStopOperation>();
  EXPECT_TRUE(endStop->IsType<TOWEndStopOperation>());
  EXPECT_TRUE(endStop->IsType<TOWStopOperation>());
  EXPECT_TRUE(endStop->IsType<TOWNotifyOperation>());
  EXPECT_FALSE(endStop->IsType<TOWStartOperation>());

  const IOWNotifyOperation stop = Make<TOWStopOperation>();
  // Derivation only runs upward: a plain stop is not an end-stop.
  EXPECT_FALSE(stop->IsType<TOWEndStopOperation>());

  const IOWNotifyOperation rate = Make<TOWStartRateOperation>(48000.0);
  EXPECT_TRUE(rate->IsType<TOWStartOperation>());
  ASSERT_NE(rate->As<TOWStartRateOperation>(), nullptr);
  EXPECT_EQ(rate->As<TOWStartRateOperation>()->Rate, 48000.0);
  // As yields null, not an exception, when the class does not match, so check the pointer before
  // reading fields.
  EXPECT_EQ(rate->As<TOWStopOperation>(), nullptr);

  // Each template instance is its own class: the double instance is a supplied and a clock
  // operation, but it is not the float instance.
  const IOWNotifyOperation value = Make<TOWTypedSuppliedOperation<double>>(2.5);
  EXPECT_TRUE(value->IsType<TOWSuppliedOperation>());
  EXPECT_TRUE(value->IsType<TOWClockOperation>());
  EXPECT_FALSE(value->IsType<TOWTypedSuppliedOperation<float>>());
  EXPECT_FALSE(value->IsType<TOWFileEndNoStopOperation>());
}

// Only greater-than is checked, so the test holds for any strictly rising numbering.
TEST(OWOperations, EachOperationTakesTheNextNumber) {
  const IOWNotifyOperation first = Make<TOWFlushStreamOperation>();
  const IOWNotifyOperation second = Make<TOWQueryStreamOperation>();
  const IOWNotifyOperation third = Make<TOWIgnoreStreamOperation>();
  EXPECT_GT(second->OperationID(), first->OperationID());
  EXPECT_GT(third->OperationID(), second->OperationID());
}

TEST(OWOperations, SuppliedOperationsCarryTheirItemCount) {
  // With one argument the item count is 1; the string case passes 3 as a second argument.
  EXPECT_EQ(Make<TOWTypedSuppliedOperation<double>>(1.0)->Samples, 1);
  const auto values = Make<TOWTypedSuppliedOperation<std::string>>("abc", 3);
  EXPECT_EQ(values->Samples, 3);
  EXPECT_EQ(values->Value, "abc");
  const auto single = Make<TOWTypedSuppliedOperation<float>>(0.25f);
  EXPECT_EQ(single->Value, 0.25f);

  // A range operation keeps Min and Max as given and still reports one item.
  const auto range = Make<TOWTypedSuppliedRangeOperation<double>>(-1.5, 9362.25);
  EXPECT_EQ(range->Samples, 1);
  EXPECT_EQ(range->Min, -1.5);
  EXPECT_EQ(range->Max, 9362.25);
}

TEST(OWOperations, PumpOperationsNameTheirPump) {
  // The pump is told apart by its address alone, so a local int serves, since only pointers are
  // compared.
  const int generator = 0;
  const auto request =
      Make<TOWPumpRequestOperation>(&generator, TOWPumpType::ptMaster, 3u, 97.65625);
  EXPECT_EQ(request->Pump, &generator);
  EXPECT_EQ(request->PumpType, TOWPumpType::ptMaster);
  EXPECT_EQ(request->PumpPriority, 3u);
  EXPECT_EQ(request->DesiredRate, 97.65625);

  // With no arguments a request has a null pump, ptNone, priority 0 and rate 0.
  const auto empty = Make<TOWPumpRequestOperation>();
  EXPECT_EQ(empty->Pump, nullptr);
  EXPECT_EQ(empty->PumpType, TOWPumpType::ptNone);
  EXPECT_EQ(empty->PumpPriority, 0u);
  EXPECT_EQ(empty->DesiredRate, 0.0);

  EXPECT_EQ(Make<TOWMasterPumpOperation>(&generator)->Pump, &generator);
  EXPECT_EQ(Make<TOWStartPumpOperation>(&generator)->Pump, &generator);
}

}  // namespace
}  // namespace vx

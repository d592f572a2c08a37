#include <gtest/gtest.h>

#include "vectormath/filter/CorrelationRows.h"

namespace vx::binding {
namespace {

// Without a vector library every slot of convolution and correlation holds
// the own routine.
TEST(CorrelationRows, EverySlotIsBound) {
  for (const Row& row : CorrelationRowsOfBasicDispatcher()) {
    EXPECT_NE(*row.slot, nullptr) << row.name;
    EXPECT_EQ(*row.slot, row.own) << row.name;
  }
  EXPECT_EQ(CorrelationRowsOfBasicDispatcher().size(), 9u);
  EXPECT_EQ(SLBasicDispatcher::ippsConv_64f.Get(), &vm::ippsConv_64f);
}

}  // namespace
}  // namespace vx::binding

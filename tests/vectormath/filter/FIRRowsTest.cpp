/*
 * Checks that the FIR rows of the basic and audio dispatcher tables point at their own routines,
 * and that a state created through one dispatcher works through the other. Three single samples, a
 * 600-sample block and 97 more single samples on one state must reproduce, bit for bit, the output
 * of the vm entries run directly on a second state with the same taps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vectormath/binding/Dispatchers.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/filter/FIRRows.h"
#include "vectormath/float/SignalRows.h"

namespace vx::binding {
namespace {

TEST(FIRRows, EverySlotHoldsTheOwnRoutine) {
  test::ExpectSignalRowsBoundToOwnRoutines(
      BasicDispatcherTable(), FIRRowsOfBasicDispatcher(),
      {"ippsFIR_64f", "ippsFIRFree_64f", "ippsFIRInitAlloc_64f"});
  // The audio table contributes only the one-sample entry; it reuses states from the basic table's
  // create and free entries.
  test::ExpectSignalRowsBoundToOwnRoutines(AudioDispatcherTable(), FIRRowsOfAudioDispatcher(),
                                           {"ippsFIROne_64f"});
}

// A state made through the basic dispatcher serves the audio dispatcher's
// one-sample entry, which carries on the same signal as the block entry.
TEST(FIRRows, StatesCrossTheTwoDispatchers) {
  const std::vector<double> h = vx::test::RandomDoubles(40, 1), x = vx::test::RandomDoubles(700, 2);
  vm::FIRState* mixed = nullptr;
  vm::FIRState* plain = nullptr;
  ASSERT_EQ(SLBasicDispatcher::ippsFIRInitAlloc_64f(&mixed, h.data(), 40, nullptr), kStsOk);
  ASSERT_EQ(vm::ippsFIRInitAlloc_64f(&plain, h.data(), 40, nullptr), kStsOk);
  std::vector<double> got(700), want(700);
  for (int n = 0; n < 3; ++n) ASSERT_EQ(ALDispatcher::ippsFIROne_64f(x[n], &got[n], mixed), kStsOk);
  ASSERT_EQ(SLBasicDispatcher::ippsFIR_64f(x.data() + 3, got.data() + 3, 600, mixed), kStsOk);
  // These last 97 single-sample outputs must equal the 97-sample block on the plain state, so
  // stepping sample by sample continues the same signal as a block.
  for (int n = 603; n < 700; ++n)
    ASSERT_EQ(ALDispatcher::ippsFIROne_64f(x[n], &got[n], mixed), kStsOk);
  for (int n = 0; n < 3; ++n) ASSERT_EQ(vm::ippsFIROne_64f(x[n], &want[n], plain), kStsOk);
  ASSERT_EQ(vm::ippsFIR_64f(x.data() + 3, want.data() + 3, 600, plain), kStsOk);
  ASSERT_EQ(vm::ippsFIR_64f(x.data() + 603, want.data() + 603, 97, plain), kStsOk);
  EXPECT_EQ(got, want);
  EXPECT_EQ(SLBasicDispatcher::ippsFIRFree_64f(mixed), kStsOk);
  EXPECT_EQ(vm::ippsFIRFree_64f(plain), kStsOk);
}

}  // namespace
}  // namespace vx::binding

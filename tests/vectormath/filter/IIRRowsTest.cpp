/*
 * Checks that the IIR rows of the basic and audio dispatch tables bind each listed entry to its
 * own routine. It then shows that a filter state created and run through the basic dispatcher can
 * be continued sample by sample through the audio dispatcher. The state pointer is shared by both
 * dispatchers and follows init, filter, free in that order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vectormath/binding/Dispatchers.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/filter/IIRRows.h"
#include "vectormath/float/SignalRows.h"

namespace vx::binding {
namespace {

TEST(IIRRows, EverySlotHoldsTheOwnRoutine) {
  // Each name list holds the entries this group of rows is expected to hold in that table.
  test::ExpectSignalRowsBoundToOwnRoutines(
      BasicDispatcherTable(), IIRRowsOfBasicDispatcher(),
      {"ippsIIR_64f", "ippsIIRFree_64f", "ippsIIRInitAlloc_64f", "ippsIIRInitAlloc_BiQuad_64f"});
  test::ExpectSignalRowsBoundToOwnRoutines(
      AudioDispatcherTable(), IIRRowsOfAudioDispatcher(),
      {"ippsIIROne_64f", "ippsIIRFree_32f", "ippsIIRInitAlloc_32f", "ippsIIR_32f", "ippsIIR_32f_I",
       "ippsIIRInit_BiQuad_32f", "ippsIIRGetStateSize_BiQuad_32f"});
}

// The states of doubles made through the basic dispatcher serve the audio
// dispatcher's one-sample entry, mixed with the block entry on one signal.
TEST(IIRRows, StatesCrossTheTwoDispatchers) {
  // Six coefficients for the single order-2 filter, while the twelve in biquads form two sections
  // of six for the cascade.
  const std::vector<double> stage = {0.2, 0.3, 0.1, 2, -1.2, 0.4};
  const std::vector<double> biquads = {1, 0.5, 0.25, 1, -0.5, 0.2, 2, 1, 0, 1, 0.3, 0};
  const std::vector<double> x = vx::test::RandomDoubles(64, 3);
  // The direct-form filter and the biquad cascade go through the same block-then-sample path.
  for (bool cascade : {false, true}) {
    vm::IIRState<double>* state = nullptr;
    ASSERT_EQ(
        cascade ? SLBasicDispatcher::ippsIIRInitAlloc_BiQuad_64f(&state, biquads.data(), 2, nullptr)
                : SLBasicDispatcher::ippsIIRInitAlloc_64f(&state, stage.data(), 2, nullptr),
        kStsOk);
    // The reference run filters all 64 samples in one block and then frees its state.
    std::vector<double> blocks(64), mixed(64);
    ASSERT_EQ(SLBasicDispatcher::ippsIIR_64f(x.data(), blocks.data(), 64, state), kStsOk);
    ASSERT_EQ(SLBasicDispatcher::ippsIIRFree_64f(state), kStsOk);
    // A fresh state gives the mixed run the same starting history as the reference.
    ASSERT_EQ(
        cascade ? SLBasicDispatcher::ippsIIRInitAlloc_BiQuad_64f(&state, biquads.data(), 2, nullptr)
                : SLBasicDispatcher::ippsIIRInitAlloc_64f(&state, stage.data(), 2, nullptr),
        kStsOk);
    ASSERT_EQ(SLBasicDispatcher::ippsIIR_64f(x.data(), mixed.data(), 32, state), kStsOk);
    // The second half goes one sample at a time through the other dispatcher on the state the
    // first block left behind. If the two dispatchers disagreed on the state's layout, the outputs
    // would diverge here.
    for (int n = 32; n < 64; ++n)
      ASSERT_EQ(ALDispatcher::ippsIIROne_64f(x[n], &mixed[n], state), kStsOk);
    // Only the second half is compared, since the first half came from the same block call in both
    // runs; the tolerance absorbs rounding differences between the block and one-sample paths.
    for (int n = 32; n < 64; ++n) EXPECT_NEAR(mixed[n], blocks[n], 1e-14) << n;
    ASSERT_EQ(SLBasicDispatcher::ippsIIRFree_64f(state), kStsOk);
  }
}

}  // namespace
}  // namespace vx::binding

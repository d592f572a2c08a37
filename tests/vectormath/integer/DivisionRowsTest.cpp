/*
 * Tests two rows of the audio-basic dispatcher that divide by a constant. The byte entry
 * ippsDivC_8u_Sfs is looked up in the colour library rather than the signal library, and falls
 * back to vm's entry when that library lacks it. The 16-bit entry still binds from the signal
 * library. The in-place byte entry is then checked against the out-of-place entry that the
 * dispatcher's slot holds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vectormath/integer/AudioBasicBinding.h"
#include "vectormath/integer/DivisionRows.h"

namespace vx::binding {
namespace {

using test::BoundInAudioBasicDispatcher;
using test::FromImageLibrary;
using test::FromSignalLibrary;

TEST(DivisionRows, ByteDivisionByConstantIsLookedUpInTheImageLibraries) {
  vx::test::FakeModules signalOnly;
  signalOnly.AddLibrary(kSignalLibrary, {{"ippsDivC_8u_Sfs", &FromSignalLibrary},
                                         {"ippsDivC_16s_Sfs", &FromSignalLibrary}});
  // The signal library's export of the byte entry is ignored, so the row binds to
  // vm::ippsDivC_8u_Sfs.
  EXPECT_EQ(BoundInAudioBasicDispatcher(signalOnly, "ippsDivC_8u_Sfs"),
            reinterpret_cast<AnyFunction>(&vm::ippsDivC_8u_Sfs));
  EXPECT_EQ(BoundInAudioBasicDispatcher(signalOnly, "ippsDivC_16s_Sfs"), &FromSignalLibrary);

  vx::test::FakeModules colourLibrary;
  colourLibrary.AddLibrary(kColorLibrary, {{"ippsDivC_8u_Sfs", &FromImageLibrary}});
  EXPECT_EQ(BoundInAudioBasicDispatcher(colourLibrary, "ippsDivC_8u_Sfs"), &FromImageLibrary);
}

TEST(DivisionRows, InPlaceByteDivisionGoesThroughTheSlot) {
  ASSERT_EQ(ALBasicDispatcher::ippsDivC_8u_Sfs.Get(), &vm::ippsDivC_8u_Sfs);
  std::vector<std::uint8_t> samples = {3, 9, 200, 0}, expected(4);
  // Dividing by 6 with scale factor 0 turns 3 into 1, 9 into 2, 200 into 33 and 0 into 0.
  ASSERT_EQ(vm::ippsDivC_8u_Sfs(samples.data(), 6, expected.data(), 4, 0), kStsOk);
  EXPECT_EQ(ALBasicDispatcher::ippsDivC_8u_ISfs(6, samples.data(), 4, 0), kStsOk);
  EXPECT_EQ(samples, expected);
  EXPECT_EQ(samples, (std::vector<std::uint8_t>{1, 2, 33, 0}));
  // A divisor of 0 is rejected with its own status.
  EXPECT_EQ(ALBasicDispatcher::ippsDivC_8u_ISfs(0, samples.data(), 4, 0), kStsDivByZeroErr);
}

}  // namespace
}  // namespace vx::binding

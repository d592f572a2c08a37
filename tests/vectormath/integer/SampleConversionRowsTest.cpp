/*
 * Tests that the audio-basic dispatcher looks up ippiScale_16u8u_C1R in the signal library instead
 * of the image library, falling back to vm's entry when the signal library lacks it.
 * ippiScale_16s8u_C1R keeps binding from the image library and falls back to vm's entry otherwise.
 */
#include <gtest/gtest.h>

#include "vectormath/integer/AudioBasicBinding.h"
#include "vectormath/integer/SampleConversionRows.h"

namespace vx::binding {
namespace {

using test::BoundInAudioBasicDispatcher;
using test::FromImageLibrary;
using test::FromSignalLibrary;

TEST(SampleConversionRows, UnsignedNarrowingIsLookedUpInTheSignalLibrary) {
  const auto own = reinterpret_cast<AnyFunction>(&vm::ippiScale_16u8u_C1R);
  vx::test::FakeModules imageOnly;
  imageOnly.AddLibrary(kImageLibrary, {{"ippiScale_16u8u_C1R", &FromImageLibrary},
                                       {"ippiScale_16s8u_C1R", &FromImageLibrary}});
  // The image library's export is skipped, so the row binds to vm's own entry.
  EXPECT_EQ(BoundInAudioBasicDispatcher(imageOnly, "ippiScale_16u8u_C1R"), own);
  EXPECT_EQ(BoundInAudioBasicDispatcher(imageOnly, "ippiScale_16s8u_C1R"), &FromImageLibrary);

  vx::test::FakeModules signalOnly;
  signalOnly.AddLibrary(kSignalLibrary, {{"ippiScale_16u8u_C1R", &FromSignalLibrary},
                                         {"ippiScale_16s8u_C1R", &FromSignalLibrary}});
  EXPECT_EQ(BoundInAudioBasicDispatcher(signalOnly, "ippiScale_16u8u_C1R"), &FromSignalLibrary);
  // With no image library, the signed entry falls back to vm's.
  EXPECT_EQ(BoundInAudioBasicDispatcher(signalOnly, "ippiScale_16s8u_C1R"),
            reinterpret_cast<AnyFunction>(&vm::ippiScale_16s8u_C1R));
}

}  // namespace
}  // namespace vx::binding

/*
 * Checks that the FFT entry points are bound in the dispatch tables. BoundNames gathers the names
 * of the rows whose slot holds a non-null pointer. The test then looks for nine FFT names in the
 * basic table and four in the audio one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vectormath/binding/Dispatchers.h"
#include "vectormath/fft/FFTRows.h"

namespace vx::binding {
namespace {

std::set<std::string> BoundNames(const DispatchTable& table) {
  std::set<std::string> names;
  for (const Row& row : table.rows)
    if (*row.slot != nullptr) names.insert(std::string(row.name));
  return names;
}

// Without a vector library every FFT slot holds the own routine, in both the
// basic and the audio dispatcher.
TEST(FFTRows, EveryFFTSlotIsBound) {
  const std::set<std::string> basic = BoundNames(BasicDispatcherTable());
  for (const char* name : {"ippsFFTFree_R_64f", "ippsFFTInitAlloc_R_64f", "ippsConjCcs_64fc_I",
                           "ippsFFTFwd_RToCCS_64f", "ippsFFTFree_C_64fc", "ippsFFTInitAlloc_C_64fc",
                           "ippsFFTInv_CToC_64fc", "ippsFFTFwd_CToC_64fc", "ippsFFTInv_CCSToR_64f"})
    EXPECT_TRUE(basic.count(name)) << "SLBasicDispatcher." << name;
  const std::set<std::string> audio = BoundNames(AudioDispatcherTable());
  for (const char* name : {"ippsFFTInitAlloc_R_64f", "ippsFFTFree_R_64f", "ippsConjCcs_64fc_I",
                           "ippsFFTFwd_RToCCS_64f"})
    EXPECT_TRUE(audio.count(name)) << "ALDispatcher." << name;
  EXPECT_NE(ALDispatcher::ippsFFTFwd_RToCCS_64f.Get(), nullptr);
}

}  // namespace
}  // namespace vx::binding

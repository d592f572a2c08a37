/*
 * Checks that TMultiProc calls its procedures in the order added, and that a removal, even one a
 * procedure makes of itself during Call, holds for later calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/MultiProc.h"

namespace vx::runtime {
namespace {

TEST(MultiProc, CallsEveryProcedureInTheOrderAdded) {
  TMultiProc procs;
  std::string calls;
  EXPECT_TRUE(procs.Empty());
  const TMultiProc::Handle a = procs.Add([&] { calls += "a"; });
  TMultiProc::Handle b = 0;
  b = procs.Add([&] {
    calls += "b";
    procs.Remove(b);  // removing itself while called is safe
  });
  procs.Add([&] { calls += "c"; });
  procs.Call();
  procs.Remove(a);
  procs.Call();
  // The first Call gives "abc"; after that a and b are gone, so the second Call gives only "c".
  EXPECT_EQ(calls, "abcc");
}

}  // namespace
}  // namespace vx::runtime

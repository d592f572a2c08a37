#pragma once
// Heap failures injected into a resize at each of its allocations in turn.

#include <gtest/gtest.h>

#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/binding/VectorStatus.h"

namespace vx::test {

// Runs `call` with the n-th heap allocation failing, for n = 0, 1, ... until
// it succeeds; every failed call must return -9 and leave `memory` equal to
// `untouched`. Returns how many allocations the call makes.
template <class T, class Call>
int FailEachAllocation(const std::vector<T>& untouched, const std::vector<T>& memory, Call call) {
  for (int n = 0; n < 20; ++n) {
    VectorStatus status;
    {
      ScopedHeapFailure failure(n);
      status = call();
    }
    if (status == kStsOk) return n;
    EXPECT_EQ(status, kStsMemAllocErr) << "allocation " << n;
    EXPECT_EQ(memory, untouched) << "allocation " << n;
  }
  ADD_FAILURE() << "the call never succeeded";
  return 0;
}

}  // namespace vx::test

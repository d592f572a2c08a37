#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "PinTestKit.h"
#include "support/Watchdog.h"

namespace vx::pin_tests {
namespace {

// One thread reads an output's function sources while another adds sources,
// removes them and frees them, and frees dependents of the same sources: every
// copy read holds only pins that were recorded at that moment, and the thread
// sanitizer sees every access to the records ordered.
TEST(OWBasicPinFunctionSourcesThreads, AreReadWhileOtherThreadsChangeThem) {
  const testing_support::Watchdog watchdog("function sources read while changed",
                                           std::chrono::seconds(60));
  const ComponentPtr owner = NewTestComponent();
  const PinPtr<TOWDispatchSourcePin> output = NewSource(*owner, {&kChannel});
  const PinPtr<TOWDispatchSinkPin> clock = NewSink(*owner, {&IOWClockStream});
  output->AddFunctionSource(*clock);

  std::atomic<bool> changing{true};
  std::atomic<int> reads{0};
  std::atomic<bool> clockAlwaysListed{true};
  std::thread reader([&] {
    while (changing || reads == 0) {
      const std::vector<TOWBasicPin*> sources = output->FunctionSources();
      if (sources.empty() || sources.front() != clock.get()) clockAlwaysListed = false;
      ++reads;
    }
  });
  std::thread dependents([&] {
    while (changing) {
      PinPtr<TOWDispatchSourcePin> other = NewSource(*owner, {&kChannel});
      other->AddFunctionSource(*clock);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    PinPtr<TOWDispatchSinkPin> input = NewSink(*owner, {&kChannel});
    output->AddFunctionSource(*input);
    if (i % 2 == 0) output->RemoveFunctionSource(*input);  // the others leave when freed
  }
  changing = false;
  reader.join();
  dependents.join();

  EXPECT_TRUE(clockAlwaysListed);
  EXPECT_EQ(output->FunctionSources(), std::vector<TOWBasicPin*>{clock.get()});
}

}  // namespace
}  // namespace vx::pin_tests

#pragma once
// A console reporter that also keeps each benchmark's fastest repetition (the
// estimate least disturbed by other work on the machine), so that a program
// can close with ratios of variants measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace vx::bench {

class FastestRuns : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto [entry, added] = times_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
      if (!added) entry->second = std::min(entry->second, run.GetAdjustedRealTime());
    }
  }

  // The fastest time of `name`, in its benchmark's unit; NaN when it did not run.
  double Fastest(const std::string& name) const {
    const auto x = times_.find(name);
    return x == times_.end() ? std::numeric_limits<double>::quiet_NaN() : x->second;
  }

  // The fastest time of `a` over that of `b` with two decimals; "-" when
  // either did not run.
  std::string Ratio(const std::string& a, const std::string& b) const {
    const auto x = times_.find(a);
    const auto y = times_.find(b);
    if (x == times_.end() || y == times_.end()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x->second / y->second);
    return text;
  }

 private:
  std::map<std::string, double> times_;
};

// Runs the registered benchmarks with `reporter`, then `closing` (which prints
// the ratios).
template <class Closing>
int RunWithRatios(int argc, char** argv, FastestRuns& reporter, Closing closing) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  closing();
  benchmark::Shutdown();
  return 0;
}

}  // namespace vx::bench

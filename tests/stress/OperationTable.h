#pragma once
// A table of named operations, one of which is chosen at random by its weight
// and run through the operation log on the caller's thread.
//
// Threads: filled once on the thread that makes it; then only read, so the
// threads that run its operations may share it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "stress/OperationLog.h"
#include "stress/Random.h"

namespace vx::stress {

class OperationTable {
 public:
  struct Operation {
    const char* name;  // a literal
    int weight;
    std::function<void(Random&)> run;
  };

  void Add(Operation operation) {
    weight_ends_.push_back((weight_ends_.empty() ? 0 : weight_ends_.back()) + operation.weight);
    operations_.push_back(std::move(operation));
  }
  void Add(std::initializer_list<Operation> operations) {
    for (const Operation& operation : operations) Add(operation);
  }

  // One operation, chosen by weight, run through `log` as an operation of `slot`.
  void RunOne(Random& random, OperationLog& log, OperationLog::Slot& slot) const {
    const std::int64_t point = Between<std::int64_t>(random, 0, weight_ends_.back() - 1);
    const auto chosen = std::upper_bound(weight_ends_.begin(), weight_ends_.end(), point);
    const Operation& operation =
        operations_[static_cast<std::size_t>(chosen - weight_ends_.begin())];
    log.Run(slot, operation.name, [&] { operation.run(random); });
  }

 private:
  std::vector<Operation> operations_;
  std::vector<std::int64_t> weight_ends_;  // running sums of the weights
};

}  // namespace vx::stress

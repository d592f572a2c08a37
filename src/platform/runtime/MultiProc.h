#pragma once
// A multicast list of parameterless procedures, called in the order added.
// Not guarded: its holder decides which threads may use it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vx::runtime {

class TMultiProc {
 public:
  using Handle = std::uint64_t;

  Handle Add(std::function<void()> proc) {
    procs_.emplace_back(next_, std::move(proc));
    return next_++;
  }
  void Remove(Handle handle) {
    std::erase_if(procs_, [handle](const auto& entry) { return entry.first == handle; });
  }
  bool Empty() const { return procs_.empty(); }
  // Calls every procedure; one that is removed meanwhile is still called this time.
  void Call() const {
    const auto procs = procs_;
    for (const auto& entry : procs) entry.second();
  }

 private:
  std::vector<std::pair<Handle, std::function<void()>>> procs_;
  Handle next_ = 1;
};

}  // namespace vx::runtime

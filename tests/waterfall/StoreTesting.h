#pragma once
// What the line store tests share: an owner that records what the store asks
// of its display, with real locks, and lines made from plain values.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dataflow/SLRealBuffer.h"
#include "platform/runtime/Lock.h"
#include "platform/runtime/SyncObjects.h"
#include "waterfall/SLWaterfallBuffers.h"

namespace vx::testing_waterfall {

class RecordingOwner : public ISLWaterfallBuffersOwner {
 public:
  runtime::IBasicLock& ComponentLock() override { return *lock; }
  runtime::ICriticalSection& BufferSection() override { return *section; }
  bool GetIsHolding() override { return holding; }
  std::int32_t HistoryDepth() override { return depth; }
  void SetBuffersAdded() override { added = true; }
  void SetBuffersChanged() override { changed = true; }
  void LevelsScrolled(bool force) override {
    ++scrolled;
    if (!force) ++scrolledWithoutForce;
  }
  void LineSizeChanged(std::int32_t size) override { lineSize = size; }
  bool NeedsRecalc() override { return needsRecalc; }

  IPtr<runtime::TLock> lock = runtime::CreateLock();
  IPtr<runtime::ICriticalSection> section = runtime::CreateCriticalSection();
  std::atomic<bool> holding{false};
  std::atomic<std::int32_t> depth{4};
  std::atomic<bool> added{false};
  std::atomic<bool> changed{false};
  std::atomic<int> scrolled{0};
  std::atomic<int> scrolledWithoutForce{0};
  std::atomic<std::int32_t> lineSize{0};
  bool needsRecalc = true;
};

inline IPtr<TSLRealBuffer> Line(std::initializer_list<double> values) {
  const std::vector<double> items(values);
  return TSLRealBuffer::CreateData(items.data(), static_cast<std::uint32_t>(items.size()));
}

// A line of `size` values all equal to `value`: lines told apart by one number.
inline IPtr<TSLRealBuffer> Numbered(double value, std::uint32_t size = 3) {
  return TSLRealBuffer::CreateValue(value, size);
}

// The first value of each line.
inline std::vector<double> Firsts(const std::vector<IPtr<TSLRealBuffer>>& lines) {
  std::vector<double> firsts;
  for (const auto& line : lines) firsts.push_back(line->GetItem(0));
  return firsts;
}

}  // namespace vx::testing_waterfall

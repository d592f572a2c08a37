#pragma once
// A first-in first-out queue of values guarded by its own lock. The waterfall
// keeps the maximum and the minimum of every history line in two of them,
// index for index with the history, so that its running extremes survive the
// oldest line leaving without a scan of every line.
//
// Each operation holds the queue's lock for its whole duration; a caller that
// reads several items relies on its own lock to keep the queue still between
// them (the waterfall's history lock).

#include <cstdint>
#include <deque>
#include <mutex>

namespace vx {

template <class T>
class TSLTypedDataQueue {
 public:
  void Add(T value);
  // Takes the first value out; false (and `value` unchanged) when there is none.
  bool Pop(T& value);
  std::int32_t GetCount() const;
  // Drops the first value; nothing when the queue is empty.
  void Remove();
  void Clear();
  // The value at `index`, counted from the first. EListError outside the queue.
  T GetItem(std::int32_t index) const;
  void SetItem(std::int32_t index, T value);
  // Calls `visit`(value) for the values from `index` on, in order, in one hold
  // of the lock, until it answers false.
  template <class Visit>
  void VisitFrom(std::int32_t index, Visit visit) const {
    const std::lock_guard guard(FSection);
    for (std::size_t i = index > 0 ? static_cast<std::size_t>(index) : 0; i < FList.size(); ++i) {
      if (!visit(FList[i])) return;
    }
  }

 private:
  void CheckIndex(std::int32_t index) const;

  mutable std::mutex FSection;
  std::deque<T> FList;
};

using TSLRealQueue = TSLTypedDataQueue<double>;
extern template class TSLTypedDataQueue<double>;

}  // namespace vx

#pragma once
// A locked FIFO of sized buffers from which a consumer takes exactly the items
// it needs, across buffer boundaries: the input queues of the components that
// align several streams to one output (the real-to-audio converter, the mixer).
//
// Buffers are queued by reference; items are copied once, by Pop, through the
// buffer's CopyRange (real buffers count values, audio buffers frames). Every
// operation but GetCollectedSamples runs inside the queue's critical section,
// so one producer thread and one consumer thread may share a queue.

#include <atomic>
#include <cstdint>
#include <deque>

#include "platform/rtl/Interfaces.h"
#include "platform/runtime/SyncObjects.h"

namespace vx {

template <class Buffer>
class TSLBufferQueue {
 public:
  // After a push that leaves more than this many items queued, the oldest buffer is dropped.
  static constexpr std::uint32_t kMaxQueuedItems = 1024000;

  TSLBufferQueue() : FSection(runtime::CreateCriticalSection()) {}
  virtual ~TSLBufferQueue() = default;
  TSLBufferQueue(const TSLBufferQueue&) = delete;
  TSLBufferQueue& operator=(const TSLBufferQueue&) = delete;

  // Appends `buffer`; then, beyond kMaxQueuedItems, drops the oldest buffer (one per push).
  void Push(const IPtr<Buffer>& buffer) {
    const runtime::CriticalSectionGuard guard(*FSection);
    Append(buffer);
    if (FCollectedSamples.load() > kMaxQueuedItems) RemoveOldest();
  }

  // Fills `target` from its item 0 with the oldest queued items; false, and
  // nothing taken, when fewer than its size are queued.
  bool Pop(Buffer& target) {
    const runtime::CriticalSectionGuard guard(*FSection);
    return Take(target);
  }

  void Clear() {
    const runtime::CriticalSectionGuard guard(*FSection);
    FList.clear();
    FExtractOffset = 0;
    FCollectedSamples.store(0);
  }

  int GetCount() {
    const runtime::CriticalSectionGuard guard(*FSection);
    return static_cast<int>(FList.size());
  }
  // The size of the oldest buffer; 0 when empty.
  std::uint32_t GetFirstBufferSize() {
    const runtime::CriticalSectionGuard guard(*FSection);
    return FList.empty() ? 0 : FList.front()->GetSize();
  }
  // Removes and answers the oldest buffer (null when empty).
  IPtr<Buffer> GetFirstBuffer() {
    const runtime::CriticalSectionGuard guard(*FSection);
    if (FList.empty()) return nullptr;
    IPtr<Buffer> first = FList.front();
    RemoveOldest();
    return first;
  }
  // Items queued and not yet taken; read without the section.
  std::uint32_t GetCollectedSamples() const { return FCollectedSamples.load(); }
  // Items already taken from the oldest buffer.
  std::uint32_t GetExtractOffset() {
    const runtime::CriticalSectionGuard guard(*FSection);
    return FExtractOffset;
  }

 protected:
  // The steps of Push and Pop, for queues with their own limit rule; the
  // caller holds FSection.
  void Append(const IPtr<Buffer>& buffer) {
    FCollectedSamples.fetch_add(buffer->GetSize());
    FList.push_back(buffer);
  }
  bool Take(Buffer& target) {
    const std::uint32_t size = target.GetSize();
    if (FCollectedSamples.load() < size) return false;
    std::uint32_t filled = 0;
    while (filled < size) {
      Buffer& oldest = *FList.front();
      const std::uint32_t available = oldest.GetSize() - FExtractOffset;
      const std::uint32_t count = available < size - filled ? available : size - filled;
      oldest.CopyRange(FExtractOffset, target, filled, count);
      filled += count;
      if (count == available) {
        FList.pop_front();
        FExtractOffset = 0;
      } else {
        FExtractOffset += count;
      }
    }
    FCollectedSamples.fetch_sub(size);
    return true;
  }

  const IPtr<runtime::ICriticalSection> FSection;

 private:
  // The oldest buffer leaves (dropped or handed out) with what is left of it:
  // the items already taken from it were counted off then, and the next
  // buffer is read from its start.
  void RemoveOldest() {
    FCollectedSamples.fetch_sub(FList.front()->GetSize() - FExtractOffset);
    FList.pop_front();
    FExtractOffset = 0;
  }
  std::deque<IPtr<Buffer>> FList;                   // oldest first
  std::atomic<std::uint32_t> FCollectedSamples{0};  // items queued and not yet taken
  std::uint32_t FExtractOffset = 0;                 // items taken from the oldest buffer
};

}  // namespace vx

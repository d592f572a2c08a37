#pragma once
// The threading settings of a component that may process its input on a
// worker thread of its own (SLFilterThread.h): whether it does, the worker's
// priority, and how many operations may wait for the worker and what a full
// queue does to the sender.
//
// The settings share their owner's lock: setters follow the setter rule
// (Setters.h) under it, while the sending threads and the worker read the
// values at any time without it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/runtime/BasicThread.h"
#include "platform/runtime/LockPersistent.h"

namespace vx {

class ISLFilterThread;

enum class TSLQueueFullMode {
  fmBlock,     // the sender waits until the worker has made room
  fmDropData,  // the operation is dropped and the sender goes on
};
std::span<const std::string_view> EnumNames(TSLQueueFullMode);

// Published as Threading.Queue.
class TSLThreadingQueue : public runtime::TLockPersistent {
 public:
  static constexpr std::uint32_t kDefaultSize = 15;

  using TLockPersistent::TLockPersistent;

  // The most operations queued for the worker; a value below 1 is stored as 1.
  std::uint32_t Size() const { return FSize.load(std::memory_order_relaxed); }
  void SetSize(std::uint32_t value);
  TSLQueueFullMode FullMode() const { return FFullMode.load(std::memory_order_relaxed); }
  void SetFullMode(TSLQueueFullMode value);
  void Publish(runtime::PropertyTable& table) override;

 private:
  std::atomic<std::uint32_t> FSize{kDefaultSize};
  std::atomic<TSLQueueFullMode> FFullMode{TSLQueueFullMode::fmBlock};
};

// Published as Threading by its owner.
class TSLThreading : public runtime::TLockPersistent {
 public:
  // Raised on the user-interface thread each time a sender meets a full
  // queue. The sender is the worker, for its identity only: it may be gone
  // when the call runs.
  using TQueueFullEvent = std::function<void(const ISLFilterThread* sender)>;

  // On `lock`, the owner's; `priorityNotify` and `enableNotify` (either may
  // be empty) run after a change of Priority or Enabled, inside the setter's
  // section.
  TSLThreading(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
               std::function<void()> priorityNotify, std::function<void()> enableNotify);

  // Process on a worker thread; takes effect at the owner's next stream start.
  bool Enabled() const { return FEnabled.load(std::memory_order_relaxed); }
  void SetEnabled(bool value);
  runtime::TThreadPriority Priority() const { return FPriority.load(std::memory_order_relaxed); }
  void SetPriority(runtime::TThreadPriority value);
  TSLThreadingQueue& Queue() { return FQueue; }
  // Copies `value`'s settings.
  void SetQueue(TSLThreadingQueue& value) { FQueue.Assign(value); }
  TQueueFullEvent OnQueueFull() const;
  void SetOnQueueFull(TQueueFullEvent value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  std::atomic<bool> FEnabled{false};
  std::atomic<runtime::TThreadPriority> FPriority{runtime::TThreadPriority::tpNormal};
  const std::function<void()> FPriorityNotify;
  const std::function<void()> FEnableNotify;
  TSLThreadingQueue FQueue;
  mutable std::mutex FEventSection;  // guards FOnQueueFull, which senders copy
  TQueueFullEvent FOnQueueFull;
};

}  // namespace vx

#include "platform/runtime/SyncObjects.h"

#include <chrono>

namespace vx::runtime {

namespace {

// Waits on `cv` until `ready` holds or the time-out passes; answers `ready()`.
template <class Ready>
bool WaitUntilReady(std::condition_variable& cv, std::unique_lock<std::mutex>& guard,
                    std::uint32_t milliseconds, Ready ready) {
  if (milliseconds == kInfinite) {
    cv.wait(guard, ready);
    return true;
  }
  return cv.wait_for(guard, std::chrono::milliseconds(milliseconds), ready);
}

class TEvent final : public TInterfacedObject, public virtual IEvent {
 public:
  TEvent(EventReset reset, bool signalled) : reset_(reset), signalled_(signalled) {}

  void Signal() override { SetState(true); }
  void Reset() override { SetState(false); }
  void SetState(bool signalled) override {
    std::lock_guard guard(mutex_);
    signalled_ = signalled;
    if (signalled) changed_.notify_all();
  }
  bool WaitFor(std::uint32_t milliseconds) override {
    std::unique_lock guard(mutex_);
    if (!WaitUntilReady(changed_, guard, milliseconds, [this] { return signalled_; })) {
      return false;
    }
    if (reset_ == EventReset::Auto) signalled_ = false;
    return true;
  }

 private:
  const EventReset reset_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_;
};

class TSemaphore final : public TInterfacedObject, public virtual ISemaphore {
 public:
  TSemaphore(std::int32_t initial, std::int32_t maximum) : count_(initial), maximum_(maximum) {}

  // The waiters are woken after the lock is left: woken inside it, each would
  // block again on the lock and need a second wake (the caller's reference
  // keeps the object alive meanwhile).
  bool Increment(std::int32_t count) override {
    {
      const std::lock_guard guard(mutex_);
      if (count < 1 || count > maximum_ - count_) return false;
      count_ += count;
    }
    changed_.notify_all();
    return true;
  }
  bool Decrement(std::uint32_t milliseconds) override {
    std::unique_lock guard(mutex_);
    if (!WaitUntilReady(changed_, guard, milliseconds, [this] { return count_ > 0; })) {
      return false;
    }
    --count_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int32_t count_;
  const std::int32_t maximum_;
};

class TCriticalSection final : public TInterfacedObject, public virtual ICriticalSection {
 public:
  void Enter() override { mutex_.lock(); }
  void Leave() override { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace

IPtr<IEvent> CreateEvent(EventReset reset, bool signalled) {
  return Make<TEvent>(reset, signalled);
}

IPtr<ISemaphore> CreateSemaphore(std::int32_t initial, std::int32_t maximum) {
  return Make<TSemaphore>(initial, maximum);
}

IPtr<ICriticalSection> CreateCriticalSection() {
  return Make<TCriticalSection>();
}

}  // namespace vx::runtime

#include "platform/runtime/SyncObjects.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <optional>

#include "platform/runtime/Futex.h"

namespace vx::runtime {

namespace {

// Both objects wait on a futex word (Futex.h) and count their sleepers, so
// that a signal or a release makes a system call only when somebody sleeps,
// and a waiter only when there is nothing to take.

// Sleeps on `word` while it holds `empty`, counted in `sleepers`, until woken
// or `deadline`; false when the deadline passed.
bool Sleep(const std::atomic<std::uint32_t>& word, std::uint32_t empty,
           std::atomic<std::uint32_t>& sleepers,
           const std::optional<futex::Clock::time_point>& deadline) {
  if (deadline && futex::Clock::now() >= *deadline) return false;
  // Counted before the kernel reads the word: a signal that finds no sleeper
  // counted has changed the word already, and the wait returns at once.
  sleepers.fetch_add(1);
  const bool woken = futex::WaitUntil(word, empty, deadline);
  sleepers.fetch_sub(1);
  return woken;
}

class TEvent final : public TInterfacedObject, public virtual IEvent {
 public:
  TEvent(EventReset reset, bool signalled) : reset_(reset), signalled_(signalled ? 1 : 0) {}

  void Signal() override { SetState(true); }
  void Reset() override { SetState(false); }
  void SetState(bool signalled) override {
    signalled_.store(signalled ? 1 : 0);
    if (signalled && sleepers_.load() > 0) {
      futex::Wake(signalled_, reset_ == EventReset::Auto ? 1 : INT_MAX);
    }
  }
  bool WaitFor(std::uint32_t milliseconds) override {
    const auto deadline = futex::DeadlineIn(milliseconds);
    for (;;) {
      if (Take()) return true;
      if (!Sleep(signalled_, 0, sleepers_, deadline)) return Take();
    }
  }

 private:
  // Sees the event signalled; an auto-reset event is reset by the one that sees it.
  bool Take() {
    if (reset_ == EventReset::Manual) return signalled_.load() != 0;
    std::uint32_t signalled = 1;
    return signalled_.compare_exchange_strong(signalled, 0);
  }

  const EventReset reset_;
  std::atomic<std::uint32_t> signalled_;
  std::atomic<std::uint32_t> sleepers_{0};
};

class TSemaphore final : public TInterfacedObject, public virtual ISemaphore {
 public:
  TSemaphore(std::int32_t initial, std::int32_t maximum)
      : count_(static_cast<std::uint32_t>(initial)),
        maximum_(static_cast<std::uint32_t>(maximum)) {}

  bool Increment(std::int32_t count) override {
    if (count < 1) return false;
    const auto added = static_cast<std::uint32_t>(count);
    std::uint32_t current = count_.load();
    do {
      if (added > maximum_ - current) return false;
    } while (!count_.compare_exchange_weak(current, current + added));
    if (sleepers_.load() > 0) futex::Wake(count_, count);
    return true;
  }
  bool Decrement(std::uint32_t milliseconds) override {
    const auto deadline = futex::DeadlineIn(milliseconds);
    for (;;) {
      if (Take()) return true;
      if (!Sleep(count_, 0, sleepers_, deadline)) return Take();
    }
  }

 private:
  bool Take() {
    std::uint32_t current = count_.load();
    while (current > 0) {
      if (count_.compare_exchange_weak(current, current - 1)) return true;
    }
    return false;
  }

  std::atomic<std::uint32_t> count_;
  std::atomic<std::uint32_t> sleepers_{0};
  const std::uint32_t maximum_;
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

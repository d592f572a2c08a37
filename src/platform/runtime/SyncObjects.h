#pragma once
// Synchronisation objects: events, capped semaphores and re-entrant critical
// sections. Waits take milliseconds; kInfinite waits without a time-out.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/rtl/Interfaces.h"

namespace vx::runtime {

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

enum class EventReset { Auto, Manual };

class IEvent : public virtual IInterface {
 public:
  virtual void Signal() = 0;
  virtual void Reset() = 0;
  virtual void SetState(bool signalled) = 0;
  // True when the event was signalled within `milliseconds`; an auto-reset
  // event is reset by the wait that sees it.
  virtual bool WaitFor(std::uint32_t milliseconds) = 0;
};

class ISemaphore : public virtual IInterface {
 public:
  // Adds `count`; a release that would pass the maximum is lost: the count
  // stays as it was and the answer is false.
  virtual bool Increment(std::int32_t count = 1) = 0;
  // Takes one; false when none came within `milliseconds`.
  virtual bool Decrement(std::uint32_t milliseconds) = 0;
};

// Re-entrant for the thread that holds it.
class ICriticalSection : public virtual IInterface {
 public:
  virtual void Enter() = 0;
  virtual void Leave() = 0;
};

// Created auto-reset and not signalled unless told otherwise.
IPtr<IEvent> CreateEvent(EventReset reset = EventReset::Auto, bool signalled = false);
IPtr<ISemaphore> CreateSemaphore(std::int32_t initial, std::int32_t maximum);
IPtr<ICriticalSection> CreateCriticalSection();

// Holds a critical section for a scope.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(ICriticalSection& section) : section_(section) { section_.Enter(); }
  ~CriticalSectionGuard() { section_.Leave(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  ICriticalSection& section_;
};

// Leaves a critical section the caller holds for a scope and enters it again at
// the scope's end (a wait inside a guarded scope).
class CriticalSectionRelease {
 public:
  explicit CriticalSectionRelease(ICriticalSection& section) : section_(section) {
    section_.Leave();
  }
  ~CriticalSectionRelease() { section_.Enter(); }
  CriticalSectionRelease(const CriticalSectionRelease&) = delete;
  CriticalSectionRelease& operator=(const CriticalSectionRelease&) = delete;

 private:
  ICriticalSection& section_;
};

}  // namespace vx::runtime

#pragma once
// Component locks and their sections.
//
// A lock is exclusive and re-entrant for the thread that holds it (levels are
// counted per owning thread); read and write sections are both exclusive.
// Taking a section tries with time-outs of 1, 2, … 20 ms and then 20 ms per try.
// After the 20th failed try the caller's second lock, if one was passed, is given
// up (all levels) until the section ends, which breaks a deadlock between two
// threads that take two locks in opposite orders. While a stop is pending on the
// lock (another thread waits in or holds a stop section), a try gives up at once
// and the section comes back empty: the caller must then skip its work. A thread
// that holds the lock already re-enters at once, without a try. Levels given up
// (a second lock, UnlockAll) are taken back with the same tries; under a pending
// stop the take-back gives up at once, and the outer sections that held those
// levels release nothing when they end.
//
// Sections are values that hold their effect until they are released or
// destroyed, on the thread that took them, innermost first.
//
// Rules for users of the locks:
// - Test every read and write section: `if (auto s = lock->WriteLock()) { ... }`,
//   and StillHeld() before going on with work after a delivery that gave the
//   levels up.
// - Never wait for a thread to end while holding a lock that thread may need:
//   flag the stop first (StopLock), release the section, then join.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "platform/rtl/Interfaces.h"

namespace vx::runtime {

class TLock;

// The plain locks behind a lock, in the order a section takes them.
class LockParts {
 public:
  static constexpr std::size_t kCapacity = 4;

  LockParts() = default;
  explicit LockParts(TLock* lock) : items_{lock}, count_(1) {}
  // Appends `lock` unless it is listed already.
  void Add(TLock* lock);
  void Add(const LockParts& other);
  std::size_t Count() const { return count_; }
  void Clear() { count_ = 0; }
  TLock* operator[](std::size_t index) const { return items_[index]; }
  // Views the list itself: keep the LockParts while the view is used.
  std::span<TLock* const> Items() const& { return {items_.data(), count_}; }
  std::span<TLock* const> Items() const&& = delete;

 private:
  std::array<TLock*, kCapacity> items_{};
  std::size_t count_ = 0;
};

class LockSection;

// What every lock offers: sections and the Execute forms that run a procedure in one.
class IBasicLock : public virtual IInterface {
 public:
  virtual LockParts Parts() const = 0;

  // A read or a write section (both exclusive). `second` is the caller's other
  // lock, given up after the 20th failed try and taken back when the section ends.
  LockSection ReadLock(IBasicLock* second = nullptr);
  LockSection WriteLock(IBasicLock* second = nullptr);
  // Flags a stop while it waits for the lock, so that every other thread gives up
  // at once; the flag stays set while the section is held. The calling thread's
  // own nested sections succeed. Never empty.
  LockSection StopLock();
  // Gives up every level the calling thread holds and takes them back when the
  // section ends (nothing when another thread holds the lock).
  LockSection UnlockAll();
  // UnlockAll of `first` and of this lock; they are taken back `first` first.
  LockSection UnlockAllLockInOrder(IBasicLock* first);

  // Run `proc` inside such a section; Read and Write answer whether it ran.
  bool ExecuteRead(const std::function<void()>& proc, IBasicLock* second = nullptr);
  bool ExecuteWrite(const std::function<void()>& proc, IBasicLock* second = nullptr);
  void ExecuteStop(const std::function<void()>& proc);
  void ExecuteUnlockAll(const std::function<void()>& proc);

 private:
  LockSection Enter(IBasicLock* second);
};

class LockSection {
 public:
  LockSection() noexcept {}  // not value-initialised: given_up_ stays uncleared
  LockSection(LockSection&& other) noexcept { *this = std::move(other); }
  LockSection& operator=(LockSection&& other) noexcept;
  ~LockSection() { Release(); }

  // False for an empty section: a stop was pending, skip the work.
  explicit operator bool() const { return held_; }
  bool IsEmpty() const { return !held_; }
  // Ends the section early; later calls do nothing.
  void Release();
  // False once its levels went with a take-back that gave up under a pending
  // stop (after a delivery that gave them up): the caller holds nothing any
  // more and must skip the rest of its work.
  bool StillHeld() const;

 private:
  friend class IBasicLock;
  friend class TLock;
  struct GivenUp {
    TLock* lock;
    int levels;
  };

  // Gives up every level the calling thread holds of `parts`, last part first.
  void GiveUp(const LockParts& parts);

  std::array<IPtr<IBasicLock>, 2> keep_;  // keeps the locks alive while the section lasts
  LockParts taken_;                       // one level of each
  LockParts stopped_;                     // the stop flag raised on each
  // Only the first given_up_count_ entries are set: a section is made for every
  // delivery, and clearing all of them costs more than the section's work.
  std::array<GivenUp, LockParts::kCapacity> given_up_;
  std::size_t given_up_count_ = 0;
  bool held_ = false;
};

// One exclusive, re-entrant lock.
class TLock final : public TInterfacedObject, public virtual IBasicLock {
 public:
  LockParts Parts() const override { return LockParts(const_cast<TLock*>(this)); }

  // How many levels the calling thread holds.
  int LevelsHeld() const;
  // Some thread holds the lock.
  bool Held() const;
  // Some thread waits in or holds a stop section.
  bool StopPending() const;

 private:
  friend class IBasicLock;
  friend class LockSection;

  // What a try gives up after its 20th failure, recorded in `section`: the
  // part taken before (`previous`), or else the parts of the caller's `second`
  // lock (none when both are null).
  struct Yield {
    LockSection& section;
    TLock* previous;
    IBasicLock* second;
    LockParts Parts() const;
  };

  // One more level for the calling thread; after the 20th failed try it gives
  // up `yield` once. False when a stop pending by another thread made the try
  // give up (a stop section itself never gives up).
  bool Take(bool isStop, const Yield& yield);
  // One level less; a level that a failed take-back left unheld releases nothing.
  void Leave();
  // Gives up every level of the calling thread and answers how many.
  int GiveUpAll();
  // Takes back `levels` given up earlier; under a pending stop it gives up at
  // once and records them as unheld.
  void TakeBack(int levels);
  void RaiseStop();
  void LowerStop();

  bool StoppedForOthers(std::thread::id me) const;
  // Takes the lock for `me` without the mutex when it is free and no stop is
  // pending; false otherwise (then the mutex path decides).
  bool TakeFree(std::thread::id me);
  // The owner, with no levels left, lets the lock go and wakes the waiters.
  void Free();
  // Waits in tries until the lock is free and takes it for the calling thread.
  bool Acquire(std::unique_lock<std::mutex>& guard, bool isStop, const Yield* yield);
  // Wakes the threads that wait in a try, if any (under the mutex).
  void WakeWaiters();

  // A free lock is taken, and the owner's levels are counted, without the
  // mutex: owner_ changes from free to a thread only by that thread's
  // compare-exchange, and back only by the owner; levels_ is read and written
  // by the owner alone. The mutex guards the waits, the stops and unheld_;
  // stops_ and waiters_ mirror the stoppers and the waiters for the paths
  // without it (all in one total order, so that a taker and a stop, or a
  // waiter and a leaver, never miss each other).
  std::thread::id Owner() const { return owner_.load(); }
  // Every one of `parts` is held by the calling thread.
  static bool HeldByCaller(std::span<TLock* const> parts);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<std::thread::id> owner_;
  int levels_ = 0;
  std::atomic<int> waiters_{0};                          // threads waiting in a try
  std::atomic<int> stops_{0};                            // stoppers_.size()
  std::vector<std::thread::id> stoppers_;                // one entry per stop pending or held
  std::vector<std::pair<std::thread::id, int>> unheld_;  // levels a failed take-back left unheld
};

IPtr<TLock> CreateLock();

}  // namespace vx::runtime

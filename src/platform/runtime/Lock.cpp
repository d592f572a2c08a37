#include "platform/runtime/Lock.h"

#include <algorithm>
#include <chrono>

#include "platform/rtl/Exceptions.h"

namespace vx::runtime {

namespace {

constexpr int kLongestTryMs = 20;
constexpr int kTriesBeforeYield = 20;

}  // namespace

// ---- LockParts ----

void LockParts::Add(TLock* lock) {
  if (std::find(items_.begin(), items_.begin() + count_, lock) != items_.begin() + count_) return;
  if (count_ == kCapacity) Assert(false, "A lock has more parts than a section can hold");
  items_[count_++] = lock;
}

void LockParts::Add(const LockParts& other) {
  for (TLock* lock : other.Items()) Add(lock);
}

// ---- TLock ----

LockParts TLock::Yield::Parts() const {
  if (previous != nullptr) return LockParts(previous);
  return second != nullptr ? second->Parts() : LockParts();
}

bool TLock::HeldByCaller(std::span<TLock* const> parts) {
  const std::thread::id me = std::this_thread::get_id();
  return std::all_of(parts.begin(), parts.end(), [&](TLock* lock) { return lock->Owner() == me; });
}

IPtr<TLock> CreateLock() {
  return Make<TLock>();
}

int TLock::LevelsHeld() const {
  std::lock_guard guard(mutex_);
  return Owner() == std::this_thread::get_id() ? levels_ : 0;
}

bool TLock::Held() const {
  std::lock_guard guard(mutex_);
  return Owner() != std::thread::id();
}

bool TLock::StopPending() const {
  std::lock_guard guard(mutex_);
  return !stoppers_.empty();
}

bool TLock::StoppedForOthers(std::thread::id me) const {
  return !stoppers_.empty() && std::find(stoppers_.begin(), stoppers_.end(), me) == stoppers_.end();
}

bool TLock::TakeFree(std::thread::id me) {
  if (stops_.load() != 0) return false;
  std::thread::id none;
  if (!owner_.compare_exchange_strong(none, me)) return false;
  // A stop raised meanwhile sees the lock held, or is seen here and answered
  // under the mutex as if the lock had not been free.
  if (stops_.load() == 0) return true;
  Free();
  return false;
}

void TLock::Free() {
  owner_.store(std::thread::id());
  // A waiter counts itself before it reads the owner: it sees the lock free or
  // is counted here.
  if (waiters_.load() > 0) {
    std::lock_guard guard(mutex_);
    changed_.notify_all();
  }
}

bool TLock::Acquire(std::unique_lock<std::mutex>& guard, bool isStop, const Yield* yield) {
  const std::thread::id me = std::this_thread::get_id();
  const auto givesUp = [&] { return !isStop && StoppedForOthers(me); };
  for (int attempt = 1;; ++attempt) {
    if (givesUp()) return false;
    // A free lock is taken at once, without reading the clock for a time-out.
    if (Owner() != std::thread::id()) {
      const auto timeout = std::chrono::milliseconds(std::min(attempt, kLongestTryMs));
      ++waiters_;
      changed_.wait_for(guard, timeout, [&] { return Owner() == std::thread::id() || givesUp(); });
      --waiters_;
    }
    std::thread::id none;
    if (!givesUp() && owner_.compare_exchange_strong(none, me)) return true;
    if (attempt == kTriesBeforeYield && yield != nullptr) {
      // The other locks live elsewhere: never hold two locks' state at once.
      guard.unlock();
      yield->section.GiveUp(yield->Parts());
      guard.lock();
    }
  }
}

void TLock::WakeWaiters() {
  if (waiters_.load() > 0) changed_.notify_all();
}

bool TLock::Take(bool isStop, const Yield& yield) {
  const std::thread::id me = std::this_thread::get_id();
  if (Owner() == me) {
    ++levels_;
    return true;
  }
  if (!isStop && TakeFree(me)) {
    levels_ = 1;
    return true;
  }
  std::unique_lock guard(mutex_);
  if (!Acquire(guard, isStop, &yield)) return false;
  levels_ = 1;
  return true;
}

void TLock::Leave() {
  const std::thread::id me = std::this_thread::get_id();
  if (Owner() == me) {
    if (--levels_ == 0) Free();
    return;
  }
  std::lock_guard guard(mutex_);
  const auto unheld = std::find_if(unheld_.begin(), unheld_.end(),
                                   [&](const auto& entry) { return entry.first == me; });
  if (unheld != unheld_.end() && --unheld->second == 0) unheld_.erase(unheld);
}

int TLock::GiveUpAll() {
  if (Owner() != std::this_thread::get_id()) return 0;
  const int levels = std::exchange(levels_, 0);
  Free();
  return levels;
}

void TLock::TakeBack(int levels) {
  const std::thread::id me = std::this_thread::get_id();
  if (Owner() == me) {
    levels_ += levels;
    return;
  }
  if (TakeFree(me)) {
    levels_ = levels;
    return;
  }
  std::unique_lock guard(mutex_);
  if (Acquire(guard, false, nullptr)) {
    levels_ = levels;
    return;
  }
  const auto unheld = std::find_if(unheld_.begin(), unheld_.end(),
                                   [&](const auto& entry) { return entry.first == me; });
  if (unheld != unheld_.end()) {
    unheld->second += levels;
  } else {
    unheld_.emplace_back(me, levels);
  }
}

void TLock::RaiseStop() {
  std::lock_guard guard(mutex_);
  stoppers_.push_back(std::this_thread::get_id());
  stops_.store(static_cast<int>(stoppers_.size()));
  WakeWaiters();  // waiting threads give up now
}

void TLock::LowerStop() {
  std::lock_guard guard(mutex_);
  const auto stopper = std::find(stoppers_.begin(), stoppers_.end(), std::this_thread::get_id());
  if (stopper != stoppers_.end()) stoppers_.erase(stopper);
  stops_.store(static_cast<int>(stoppers_.size()));
}

// ---- LockSection ----

LockSection& LockSection::operator=(LockSection&& other) noexcept {
  if (this != &other) {
    Release();
    keep_ = std::move(other.keep_);
    taken_ = std::exchange(other.taken_, LockParts());
    stopped_ = std::exchange(other.stopped_, LockParts());
    given_up_count_ = std::exchange(other.given_up_count_, 0);
    std::copy_n(other.given_up_.begin(), given_up_count_, given_up_.begin());
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

void LockSection::GiveUp(const LockParts& parts) {
  const auto items = parts.Items();
  for (auto part = items.rbegin(); part != items.rend(); ++part) {
    const int levels = (*part)->GiveUpAll();
    if (levels == 0) continue;
    const auto recorded = std::find_if(given_up_.begin(), given_up_.begin() + given_up_count_,
                                       [&](const GivenUp& g) { return g.lock == *part; });
    if (recorded != given_up_.begin() + given_up_count_) {
      recorded->levels += levels;
    } else {
      given_up_[given_up_count_++] = GivenUp{*part, levels};
    }
  }
}

void LockSection::Release() {
  // The stop ends first, so that threads arriving meanwhile wait for the lock
  // instead of giving up.
  for (TLock* lock : stopped_.Items()) lock->LowerStop();
  const auto taken = taken_.Items();
  for (auto lock = taken.rbegin(); lock != taken.rend(); ++lock) {
    // A level of this section that went with a given-up lock is not taken back.
    const auto recorded = std::find_if(given_up_.begin(), given_up_.begin() + given_up_count_,
                                       [&](const GivenUp& g) { return g.lock == *lock; });
    if (recorded != given_up_.begin() + given_up_count_) {
      --recorded->levels;
    } else {
      (*lock)->Leave();
    }
  }
  // Taken back in the order the locks are taken: the reverse of giving up.
  for (std::size_t i = given_up_count_; i-- > 0;) {
    if (given_up_[i].levels > 0) given_up_[i].lock->TakeBack(given_up_[i].levels);
  }
  taken_.Clear();
  stopped_.Clear();
  given_up_count_ = 0;
  held_ = false;
  for (IPtr<IBasicLock>& lock : keep_) lock.Reset();
}

bool LockSection::StillHeld() const {
  return held_ && TLock::HeldByCaller(taken_.Items());
}

// ---- IBasicLock ----

LockSection IBasicLock::Enter(IBasicLock* second) {
  LockSection section;
  const LockParts parts = Parts();
  const auto items = parts.Items();
  if (TLock::HeldByCaller(items)) {
    // Only a re-entry: one more level of each part, no try. The section needs
    // no references of its own: the sections holding the outer levels keep
    // the locks alive, and end later.
    for (TLock* lock : items) ++lock->levels_;
    section.taken_ = parts;
    section.held_ = true;
    return section;
  }
  section.keep_ = {IPtr<IBasicLock>(this), IPtr<IBasicLock>(second)};
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The later parts of a paired lock yield the earlier ones.
    const TLock::Yield yield{section, i > 0 ? items[i - 1] : nullptr, i > 0 ? nullptr : second};
    if (!items[i]->Take(false, yield)) {
      section.Release();
      return section;
    }
    section.taken_.Add(items[i]);
  }
  section.held_ = true;
  return section;
}

LockSection IBasicLock::ReadLock(IBasicLock* second) {
  return Enter(second);
}
LockSection IBasicLock::WriteLock(IBasicLock* second) {
  return Enter(second);
}

LockSection IBasicLock::StopLock() {
  LockSection section;
  section.keep_ = {IPtr<IBasicLock>(this), nullptr};
  const LockParts parts = Parts();
  const auto items = parts.Items();
  for (TLock* lock : items) {
    lock->RaiseStop();
    section.stopped_.Add(lock);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i]->Take(true, TLock::Yield{section, i > 0 ? items[i - 1] : nullptr, nullptr});
    section.taken_.Add(items[i]);
  }
  section.held_ = true;
  return section;
}

LockSection IBasicLock::UnlockAll() {
  return UnlockAllLockInOrder(nullptr);
}

LockSection IBasicLock::UnlockAllLockInOrder(IBasicLock* first) {
  // No references of its own: it gives up only levels of outer sections,
  // which keep their locks alive and end after it.
  LockSection section;
  LockParts parts = first != nullptr ? first->Parts() : Parts();
  if (first != nullptr) parts.Add(Parts());
  section.GiveUp(parts);
  section.held_ = true;
  return section;
}

bool IBasicLock::ExecuteRead(const std::function<void()>& proc, IBasicLock* second) {
  const LockSection section = ReadLock(second);
  if (section) proc();
  return static_cast<bool>(section);
}

bool IBasicLock::ExecuteWrite(const std::function<void()>& proc, IBasicLock* second) {
  const LockSection section = WriteLock(second);
  if (section) proc();
  return static_cast<bool>(section);
}

void IBasicLock::ExecuteStop(const std::function<void()>& proc) {
  const LockSection section = StopLock();
  proc();
}

void IBasicLock::ExecuteUnlockAll(const std::function<void()>& proc) {
  const LockSection section = UnlockAll();
  proc();
}

}  // namespace vx::runtime

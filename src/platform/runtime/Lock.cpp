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
  Assert(count_ < kCapacity, "A lock has more parts than a section can hold");
  items_[count_++] = lock;
}

void LockParts::Add(const LockParts& other) {
  for (TLock* lock : other.Items()) Add(lock);
}

// ---- TLock ----

IPtr<TLock> CreateLock() {
  return Make<TLock>();
}

int TLock::LevelsHeld() const {
  std::lock_guard guard(mutex_);
  return owner_ == std::this_thread::get_id() ? levels_ : 0;
}

bool TLock::Held() const {
  std::lock_guard guard(mutex_);
  return owner_ != std::thread::id();
}

bool TLock::StopPending() const {
  std::lock_guard guard(mutex_);
  return !stoppers_.empty();
}

bool TLock::StoppedForOthers(std::thread::id me) const {
  return !stoppers_.empty() && std::find(stoppers_.begin(), stoppers_.end(), me) == stoppers_.end();
}

bool TLock::Acquire(std::unique_lock<std::mutex>& guard, bool isStop,
                    const std::function<void()>* onTwentiethFailure) {
  const std::thread::id me = std::this_thread::get_id();
  const auto givesUp = [&] { return !isStop && StoppedForOthers(me); };
  for (int attempt = 1;; ++attempt) {
    if (givesUp()) return false;
    // A free lock is taken at once, without reading the clock for a time-out.
    if (owner_ != std::thread::id()) {
      const auto timeout = std::chrono::milliseconds(std::min(attempt, kLongestTryMs));
      changed_.wait_for(guard, timeout, [&] { return owner_ == std::thread::id() || givesUp(); });
    }
    if (owner_ == std::thread::id() && !givesUp()) {
      owner_ = me;
      return true;
    }
    if (attempt == kTriesBeforeYield && onTwentiethFailure != nullptr && *onTwentiethFailure) {
      // The second lock lives elsewhere: never hold two locks' state at once.
      guard.unlock();
      (*onTwentiethFailure)();
      guard.lock();
    }
  }
}

bool TLock::Take(bool isStop, const std::function<void()>& onTwentiethFailure) {
  std::unique_lock guard(mutex_);
  if (owner_ == std::this_thread::get_id()) {
    ++levels_;
    return true;
  }
  if (!Acquire(guard, isStop, &onTwentiethFailure)) return false;
  levels_ = 1;
  return true;
}

void TLock::Leave() {
  std::lock_guard guard(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  if (owner_ == me && levels_ > 0) {
    if (--levels_ == 0) {
      owner_ = std::thread::id();
      changed_.notify_all();
    }
    return;
  }
  const auto unheld = std::find_if(unheld_.begin(), unheld_.end(),
                                   [&](const auto& entry) { return entry.first == me; });
  if (unheld != unheld_.end() && --unheld->second == 0) unheld_.erase(unheld);
}

int TLock::GiveUpAll() {
  std::lock_guard guard(mutex_);
  if (owner_ != std::this_thread::get_id()) return 0;
  const int levels = std::exchange(levels_, 0);
  owner_ = std::thread::id();
  changed_.notify_all();
  return levels;
}

void TLock::TakeBack(int levels) {
  std::unique_lock guard(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  if (owner_ == me) {
    levels_ += levels;
  } else if (Acquire(guard, false, nullptr)) {
    levels_ = levels;
  } else {
    const auto unheld = std::find_if(unheld_.begin(), unheld_.end(),
                                     [&](const auto& entry) { return entry.first == me; });
    if (unheld != unheld_.end()) {
      unheld->second += levels;
    } else {
      unheld_.emplace_back(me, levels);
    }
  }
}

void TLock::RaiseStop() {
  std::lock_guard guard(mutex_);
  stoppers_.push_back(std::this_thread::get_id());
  changed_.notify_all();  // waiting threads give up now
}

void TLock::LowerStop() {
  std::lock_guard guard(mutex_);
  const auto stopper = std::find(stoppers_.begin(), stoppers_.end(), std::this_thread::get_id());
  if (stopper != stoppers_.end()) stoppers_.erase(stopper);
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
  taken_ = LockParts();
  stopped_ = LockParts();
  given_up_count_ = 0;
  held_ = false;
  keep_ = {};
}

// ---- IBasicLock ----

LockSection IBasicLock::Enter(IBasicLock* second) {
  LockSection section;
  section.keep_ = {IPtr<IBasicLock>(this), IPtr<IBasicLock>(second)};
  const LockParts parts = Parts();
  const auto items = parts.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The later parts of a paired lock yield the earlier ones.
    const LockParts yielded =
        i > 0 ? LockParts(items[i - 1]) : (second != nullptr ? second->Parts() : LockParts());
    const std::function<void()> yield = [&] { section.GiveUp(yielded); };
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
    const LockParts yielded = i > 0 ? LockParts(items[i - 1]) : LockParts();
    const std::function<void()> yield = [&] { section.GiveUp(yielded); };
    items[i]->Take(true, yield);
    section.taken_.Add(items[i]);
  }
  section.held_ = true;
  return section;
}

LockSection IBasicLock::UnlockAll() {
  return UnlockAllLockInOrder(nullptr);
}

LockSection IBasicLock::UnlockAllLockInOrder(IBasicLock* first) {
  LockSection section;
  section.keep_ = {IPtr<IBasicLock>(this), IPtr<IBasicLock>(first)};
  LockParts parts = first != nullptr ? first->Parts() : LockParts();
  parts.Add(Parts());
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

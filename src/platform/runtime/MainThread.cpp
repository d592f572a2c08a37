#include "platform/runtime/MainThread.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vx::runtime {

namespace {

struct Entry {
  const void* owner = nullptr;
  bool ignoreMultiple = false;
  std::uintptr_t key = 0;
  std::function<void()> proc;
};

// The queued entries, oldest first. Its storage stays when it runs empty: a
// frame's call queued after every drain allocates nothing.
class EntryQueue {
 public:
  bool Empty() const { return head_ == entries_.size(); }
  std::size_t Size() const { return entries_.size() - head_; }

  void Push(Entry entry) {
    // The places of entries already run are used again before the storage grows.
    if (head_ > 0 && entries_.size() == entries_.capacity()) {
      entries_.erase(entries_.begin(), Live());
      head_ = 0;
    }
    entries_.push_back(std::move(entry));
  }

  // The oldest entry, which leaves the queue.
  Entry PopFront() {
    Entry entry = std::move(entries_[head_]);
    if (++head_ == entries_.size()) {
      entries_.clear();
      head_ = 0;
    }
    return entry;
  }

  template <class Predicate>
  bool Any(Predicate predicate) const {
    return std::any_of(Live(), entries_.end(), predicate);
  }

  // Moves the entries that `predicate` picks out; the others keep their order.
  template <class Predicate>
  std::vector<Entry> Extract(Predicate predicate) {
    const auto kept = std::stable_partition(Live(), entries_.end(),
                                            [&](const Entry& e) { return !predicate(e); });
    std::vector<Entry> extracted(std::make_move_iterator(kept),
                                 std::make_move_iterator(entries_.end()));
    entries_.erase(kept, entries_.end());
    return extracted;
  }

  std::vector<Entry> TakeAll() {
    head_ = 0;
    return std::exchange(entries_, {});
  }

 private:
  std::vector<Entry>::iterator Live() {
    return entries_.begin() + static_cast<std::ptrdiff_t>(head_);
  }
  std::vector<Entry>::const_iterator Live() const {
    return entries_.begin() + static_cast<std::ptrdiff_t>(head_);
  }

  std::vector<Entry> entries_;  // those before head_ have run
  std::size_t head_ = 0;
};

// Lock order: mutex, then posting.
struct MainThreadQueue {
  std::mutex mutex;
  // Held while a wake-up is posted, taken before `mutex` is left: the
  // user-interface thread that the wake-up starts never waits for `mutex`
  // behind a poster, and a shutdown waits for a wake-up on its way out.
  std::mutex posting;
  IMainThreadExecutor* executor = nullptr;
  // Changed under the mutex together with the executor (no thread while none
  // is installed), read without it: a call on the user-interface thread runs
  // at once without taking the mutex.
  std::atomic<std::thread::id> mainThread;
  EntryQueue entries;
  bool wakeUpPending = false;
};

MainThreadQueue& Queue() {
  static MainThreadQueue queue;
  return queue;
}

// This thread's open deferrals, and whether its queued work still waits for a wake-up.
thread_local int deferrals = 0;
thread_local bool wakeUpOwed = false;

// Marks a wake-up pending under `guard` (on q.mutex) and posts it with
// q.mutex already left.
void PostWakeUp(MainThreadQueue& q, std::unique_lock<std::mutex>& guard) {
  q.wakeUpPending = true;
  IMainThreadExecutor& executor = *q.executor;
  const std::lock_guard posting(q.posting);
  guard.unlock();
  executor.PostWakeUp();
}

}  // namespace

void InstallMainThreadExecutor(IMainThreadExecutor& executor) {
  MainThreadQueue& q = Queue();
  std::lock_guard guard(q.mutex);
  q.executor = &executor;
  q.mainThread.store(std::this_thread::get_id());
  q.wakeUpPending = false;
}

void ShutdownMainThreadExecutor() {
  MainThreadQueue& q = Queue();
  std::vector<Entry> dropped;  // freed after the mutex
  {
    std::lock_guard guard(q.mutex);
    q.executor = nullptr;
    q.mainThread.store(std::thread::id());
    dropped = q.entries.TakeAll();
  }
  // A wake-up on its way reaches the executor before this returns.
  const std::lock_guard posting(q.posting);
}

bool IsMainThread() {
  return Queue().mainThread.load() == std::this_thread::get_id();
}

void ExecuteOnMainThread(const void* owner, bool forcePost, std::function<void()> proc,
                         bool ignoreMultiple, std::uintptr_t key) {
  if (!forcePost && IsMainThread()) {
    proc();
    return;
  }
  MainThreadQueue& q = Queue();
  std::unique_lock guard(q.mutex);
  if (q.executor == nullptr) return;
  const bool queuedAlready = ignoreMultiple && q.entries.Any([&](const Entry& e) {
    return e.ignoreMultiple && e.owner == owner && e.key == key;
  });
  if (!queuedAlready) q.entries.Push(Entry{owner, ignoreMultiple, key, std::move(proc)});
  if (q.wakeUpPending) return;
  if (deferrals > 0) {
    wakeUpOwed = true;
    return;
  }
  PostWakeUp(q, guard);
}

void DropMainThreadEntries(const void* owner) {
  MainThreadQueue& q = Queue();
  std::vector<Entry> dropped;  // freed after the mutex
  {
    std::lock_guard guard(q.mutex);
    dropped = q.entries.Extract([&](const Entry& e) { return e.owner == owner; });
  }
}

void RunMainThreadQueue() {
  MainThreadQueue& q = Queue();
  std::size_t count;
  {
    std::lock_guard guard(q.mutex);
    q.wakeUpPending = false;
    count = q.entries.Size();
  }
  // One entry at a time, so that an entry may drop later ones (its owner goes away).
  for (std::size_t i = 0; i < count; ++i) {
    Entry entry;
    {
      std::lock_guard guard(q.mutex);
      if (q.entries.Empty()) return;
      entry = q.entries.PopFront();
    }
    try {
      entry.proc();
    } catch (...) {  // not given up: the executor reports it
      IMainThreadExecutor* executor;
      {
        std::lock_guard guard(q.mutex);
        executor = q.executor;
      }
      // Outside the lock: a report may queue work of its own.
      if (executor != nullptr) executor->ReportFailure(std::current_exception(), entry.owner);
    }
  }
}

MainThreadWakeUpDeferral::MainThreadWakeUpDeferral() {
  ++deferrals;
}

MainThreadWakeUpDeferral::~MainThreadWakeUpDeferral() {
  if (--deferrals > 0 || !std::exchange(wakeUpOwed, false)) return;
  MainThreadQueue& q = Queue();
  std::unique_lock guard(q.mutex);
  // Another wake-up may have come meanwhile and run the work already.
  if (q.executor == nullptr || q.wakeUpPending || q.entries.Empty()) return;
  PostWakeUp(q, guard);
}

ManualMainThreadExecutor::ManualMainThreadExecutor() {
  InstallMainThreadExecutor(*this);
}

ManualMainThreadExecutor::~ManualMainThreadExecutor() {
  ShutdownMainThreadExecutor();
}

void ManualMainThreadExecutor::PostWakeUp() {
  posted_.fetch_add(1);
}

void ManualMainThreadExecutor::ReportFailure(std::exception_ptr failure, const void*) {
  ++failures_;
  if (!firstFailure_) firstFailure_ = std::move(failure);
}

int ManualMainThreadExecutor::WakeUpsPosted() const {
  return posted_;
}

bool ManualMainThreadExecutor::Drain() {
  const int posted = posted_.load();
  if (posted == drained_) return false;
  drained_ = posted;
  RunMainThreadQueue();
  if (firstFailure_) std::rethrow_exception(std::exchange(firstFailure_, nullptr));
  return true;
}

}  // namespace vx::runtime

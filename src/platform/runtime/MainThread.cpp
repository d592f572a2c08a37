#include "platform/runtime/MainThread.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace vx::runtime {

namespace {

struct Entry {
  const void* owner;
  bool ignoreMultiple;
  std::uintptr_t key;
  std::function<void()> proc;
};

// Lock order: mutex, then posting.
struct MainThreadQueue {
  std::mutex mutex;
  // Held while a wake-up is posted, taken before `mutex` is left: the
  // user-interface thread that the wake-up starts never waits for `mutex`
  // behind a poster, and a shutdown waits for a wake-up on its way out.
  std::mutex posting;
  IMainThreadExecutor* executor = nullptr;
  std::thread::id mainThread;
  std::deque<Entry> entries;
  bool wakeUpPending = false;
};

MainThreadQueue& Queue() {
  static MainThreadQueue queue;
  return queue;
}

// This thread's open deferrals, and whether its queued work still waits for a wake-up.
thread_local int deferrals = 0;
thread_local bool wakeUpOwed = false;

// Posts the wake-up that `guard` (on q.mutex) has marked pending, with
// q.mutex already left.
void PostPendingWakeUp(MainThreadQueue& q, std::unique_lock<std::mutex>& guard) {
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
  q.mainThread = std::this_thread::get_id();
  q.wakeUpPending = false;
}

void ShutdownMainThreadExecutor() {
  MainThreadQueue& q = Queue();
  std::deque<Entry> dropped;
  {
    std::lock_guard guard(q.mutex);
    q.executor = nullptr;
    q.mainThread = std::thread::id();
    dropped.swap(q.entries);
  }
  // A wake-up on its way reaches the executor before this returns.
  const std::lock_guard posting(q.posting);
}

bool IsMainThread() {
  MainThreadQueue& q = Queue();
  std::lock_guard guard(q.mutex);
  return q.executor != nullptr && q.mainThread == std::this_thread::get_id();
}

void ExecuteOnMainThread(const void* owner, bool forcePost, std::function<void()> proc,
                         bool ignoreMultiple, std::uintptr_t key) {
  MainThreadQueue& q = Queue();
  {
    std::unique_lock guard(q.mutex);
    if (q.executor == nullptr) return;
    const bool runNow = !forcePost && q.mainThread == std::this_thread::get_id();
    if (!runNow) {
      const bool queuedAlready =
          ignoreMultiple && std::any_of(q.entries.begin(), q.entries.end(), [&](const Entry& e) {
            return e.ignoreMultiple && e.owner == owner && e.key == key;
          });
      if (!queuedAlready) q.entries.push_back(Entry{owner, ignoreMultiple, key, std::move(proc)});
      if (!q.wakeUpPending) {
        if (deferrals > 0) {
          wakeUpOwed = true;
          return;
        }
        q.wakeUpPending = true;
        PostPendingWakeUp(q, guard);
      }
      return;
    }
  }
  proc();
}

void DropMainThreadEntries(const void* owner) {
  MainThreadQueue& q = Queue();
  std::deque<Entry> dropped;
  {
    std::lock_guard guard(q.mutex);
    const auto kept = std::stable_partition(q.entries.begin(), q.entries.end(),
                                            [&](const Entry& e) { return e.owner != owner; });
    std::move(kept, q.entries.end(), std::back_inserter(dropped));
    q.entries.erase(kept, q.entries.end());
  }
}

void RunMainThreadQueue() {
  MainThreadQueue& q = Queue();
  std::size_t count;
  {
    std::lock_guard guard(q.mutex);
    q.wakeUpPending = false;
    count = q.entries.size();
  }
  // One entry at a time, so that an entry may drop later ones (its owner goes away).
  for (std::size_t i = 0; i < count; ++i) {
    std::function<void()> proc;
    {
      std::lock_guard guard(q.mutex);
      if (q.entries.empty()) return;
      proc = std::move(q.entries.front().proc);
      q.entries.pop_front();
    }
    try {
      proc();
    } catch (...) {
      // The entries behind a failing one still get their turn.
      std::unique_lock guard(q.mutex);
      if (!q.entries.empty() && !q.wakeUpPending && q.executor != nullptr) {
        q.wakeUpPending = true;
        PostPendingWakeUp(q, guard);
      }
      throw;
    }
  }
}

MainThreadWakeUpDeferral::MainThreadWakeUpDeferral() { ++deferrals; }

MainThreadWakeUpDeferral::~MainThreadWakeUpDeferral() {
  if (--deferrals > 0 || !std::exchange(wakeUpOwed, false)) return;
  MainThreadQueue& q = Queue();
  std::unique_lock guard(q.mutex);
  // Another wake-up may have come meanwhile and run the work already.
  if (q.executor == nullptr || q.wakeUpPending || q.entries.empty()) return;
  q.wakeUpPending = true;
  PostPendingWakeUp(q, guard);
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

int ManualMainThreadExecutor::WakeUpsPosted() const {
  return posted_;
}

bool ManualMainThreadExecutor::Drain() {
  const int posted = posted_.load();
  if (posted == drained_) return false;
  drained_ = posted;
  RunMainThreadQueue();
  return true;
}

}  // namespace vx::runtime

#include "platform/runtime/MainThread.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace vx::runtime {

namespace {

struct Entry {
  const void* owner;
  bool ignoreMultiple;
  std::uintptr_t key;
  std::function<void()> proc;
};

struct MainThreadQueue {
  std::mutex mutex;
  IMainThreadExecutor* executor = nullptr;
  // Changed under the mutex together with the executor (no thread while none
  // is installed), read without it: a call on the user-interface thread runs
  // at once without taking the mutex.
  std::atomic<std::thread::id> mainThread;
  std::deque<Entry> entries;
  bool wakeUpPending = false;
};

MainThreadQueue& Queue() {
  static MainThreadQueue queue;
  return queue;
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
  std::deque<Entry> dropped;
  {
    std::lock_guard guard(q.mutex);
    q.executor = nullptr;
    q.mainThread.store(std::thread::id());
    dropped.swap(q.entries);
  }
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
  std::lock_guard guard(q.mutex);
  if (q.executor == nullptr) return;
  const bool queuedAlready =
      ignoreMultiple && std::any_of(q.entries.begin(), q.entries.end(), [&](const Entry& e) {
        return e.ignoreMultiple && e.owner == owner && e.key == key;
      });
  if (!queuedAlready) q.entries.push_back(Entry{owner, ignoreMultiple, key, std::move(proc)});
  if (!q.wakeUpPending) {
    q.wakeUpPending = true;
    q.executor->PostWakeUp();
  }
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
      std::lock_guard guard(q.mutex);
      if (!q.entries.empty() && !q.wakeUpPending && q.executor != nullptr) {
        q.wakeUpPending = true;
        q.executor->PostWakeUp();
      }
      throw;
    }
  }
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

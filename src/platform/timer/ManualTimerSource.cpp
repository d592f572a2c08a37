/*
 * A test-driven timer source. Each started timer's TimerState is shared by the registry's running
 * list and by the ManualTimer handle returned to the caller. Advance steps time one millisecond at
 * a time, snapshots the running list under the registry mutex, and calls each due callback while
 * holding only that timer's callMutex. Destroying a handle removes its state from the list and
 * then marks it stopped under callMutex, so destruction waits for any call in progress.
 */
#include "platform/timer/ManualTimerSource.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace vx::timer {

namespace {

struct TimerState {
  explicit TimerState(PacedTimerCallback callback) : callback(std::move(callback)) {}

  std::mutex callMutex;  // held for a call, so that stopping waits for it
  bool stopped = false;  // guarded by callMutex
  int sinceCall = 0;     // milliseconds since the last call; guarded by callMutex
  int due = 1;           // milliseconds after the last call that the next is wanted; callMutex
  int calls = 0;         // guarded by callMutex
  std::atomic<bool> woken{false};
  const PacedTimerCallback callback;
};

}  // namespace

struct ManualTimerSource::Registry {
  mutable std::mutex mutex;  // guards the two fields below, never held during a call
  std::vector<std::shared_ptr<TimerState>> running;
  int started = 0;
  std::atomic<int> calls{0};
  std::atomic<std::int64_t> now{0};  // milliseconds advanced
};

class ManualTimerSource::ManualTimer final : public IMillisecondTimer {
 public:
  ManualTimer(std::shared_ptr<Registry> registry, std::shared_ptr<TimerState> state)
      : registry_(std::move(registry)), state_(std::move(state)) {}

  void Wake() override { state_->woken = true; }

  ~ManualTimer() override {
    {
      std::lock_guard guard(registry_->mutex);
      // Erased first so that later snapshots omit it; a snapshot taken earlier still holds it,
      // which the stopped flag below covers.
      std::erase(registry_->running, state_);
    }
    std::lock_guard guard(state_->callMutex);
    state_->stopped = true;
  }

 private:
  const std::shared_ptr<Registry> registry_;
  const std::shared_ptr<TimerState> state_;
};

ManualTimerSource::ManualTimerSource() : registry_(std::make_shared<Registry>()) {
  InstallTimerSource(this);
}

ManualTimerSource::~ManualTimerSource() {
  InstallTimerSource(nullptr);
}

std::unique_ptr<IMillisecondTimer> ManualTimerSource::Start(PacedTimerCallback callback) {
  auto state = std::make_shared<TimerState>(std::move(callback));
  {
    std::lock_guard guard(registry_->mutex);
    registry_->running.push_back(state);
    ++registry_->started;
  }
  return std::make_unique<ManualTimer>(registry_, std::move(state));
}

void ManualTimerSource::Advance(int milliseconds) {
  for (int ms = 0; ms < milliseconds; ++ms) {
    ++registry_->now;
    std::vector<std::shared_ptr<TimerState>> running;
    {
      std::lock_guard guard(registry_->mutex);
      // Copied so that callbacks run without the registry mutex and may start or stop timers; a
      // timer started now joins from the next millisecond.
      running = registry_->running;
    }
    for (const std::shared_ptr<TimerState>& timer : running) {
      std::lock_guard guard(timer->callMutex);
      if (timer->stopped) continue;
      ++timer->sinceCall;
      // When woken, due becomes the elapsed count, so the call happens now: with due 10 and
      // sinceCall 3, due becomes 3 and the continue below is skipped.
      if (timer->woken.exchange(false)) timer->due = timer->sinceCall;
      if (timer->sinceCall < timer->due) continue;
      // The callback gets the milliseconds since its last call and returns the wait until the
      // next; a return of 0 or less becomes 1.
      timer->due = std::max(timer->callback(timer->sinceCall), 1);
      timer->sinceCall = 0;
      ++timer->calls;
      ++registry_->calls;
    }
  }
}

int ManualTimerSource::Started() const {
  std::lock_guard guard(registry_->mutex);
  return registry_->started;
}

std::int64_t ManualTimerSource::Milliseconds() const {
  return registry_->now;
}

int ManualTimerSource::Calls() const {
  return registry_->calls;
}

int ManualTimerSource::Running() const {
  std::lock_guard guard(registry_->mutex);
  return static_cast<int>(registry_->running.size());
}

}  // namespace vx::timer

#pragma once
// The program's main-thread executor: work queued for the user-interface
// thread (runtime/MainThread.h) runs on Qt's event loop, in batches at most
// every kDrainInterval. A wake-up while the executor has been idle posts one
// event that runs the queue at once; the queue is then run on a timer every
// kDrainInterval for as long as work keeps coming, and a tick that finds no
// work stops the timer. Work that streams in (one call per processed frame)
// so wakes the user-interface thread once per interval instead of once per
// call, and what it changes on screen is painted in that same wake-up.
// An exception from a queued procedure is reported (ExceptionReport.h); the
// entries behind it run on the next tick.
//
// Create it on the thread of the Qt application, which becomes the
// user-interface thread, after the application and before any component;
// destroy it after the components and before the application. Its destruction
// drops what is still queued.

#include <QBasicTimer>
#include <QObject>
#include <atomic>
#include <chrono>

#include "platform/runtime/MainThread.h"

namespace vx::ui {

class QtMainThreadExecutor final : public QObject, public runtime::IMainThreadExecutor {
 public:
  static constexpr std::chrono::milliseconds kDrainInterval{50};

  QtMainThreadExecutor();
  ~QtMainThreadExecutor() override;
  QtMainThreadExecutor(const QtMainThreadExecutor&) = delete;
  QtMainThreadExecutor& operator=(const QtMainThreadExecutor&) = delete;

  void PostWakeUp() override;

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  enum class State {
    kIdle,    // no timer: a wake-up posts an event
    kPosted,  // the event is on its way
    kPacing,  // the timer runs, nothing asked for since the last run
    kWanted,  // the timer runs and its next tick runs the queue
  };

  void RunQueue();

  // Changed by wake-ups from any thread and by the user-interface thread; it
  // also orders each wake-up's making before the run it causes where a race
  // detector can see it (Qt's own queue lock is invisible to ThreadSanitizer).
  std::atomic<State> state_{State::kIdle};
  QBasicTimer pace_;  // user-interface thread only
};

}  // namespace vx::ui

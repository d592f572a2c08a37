#pragma once
// The program's main-thread executor: work queued for the user-interface
// thread (runtime/MainThread.h) runs on Qt's event loop, in batches. A wake-up
// while the executor has been idle posts one event that runs the queue at
// once; from then on work waits for a timer that runs the queue kDrainInterval
// after the last run, and a tick that finds no work stops the timer. When the
// thread, awake for something else (a repaint, a timer of its own), is about
// to sleep while work waits, at least half an interval after the last run,
// the work runs then. Work that streams in (one call per processed frame) so
// shares its wake-ups with other work of the thread, and what it changes on
// screen is painted in the same wake-up.
// An exception from a queued procedure is reported (ExceptionReport.h) as one
// of the part the procedure was queued for, and the entries behind it run in
// the same run.
//
// Create it on the thread of the Qt application, which becomes the
// user-interface thread, after the application and before any component;
// destroy it after the components and before the application. Its destruction
// drops what is still queued.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <chrono>
#include <exception>

#include "platform/runtime/MainThread.h"

namespace vx::ui {

class QtMainThreadExecutor final : public QObject, public runtime::IMainThreadExecutor {
 public:
  // Longer than a display's refresh (100 ms): while one refreshes, work that
  // streams in runs in the refresh's wake-ups, and the timer wakes the thread
  // only when nothing else does.
  static constexpr std::chrono::milliseconds kDrainInterval{150};

  QtMainThreadExecutor();
  ~QtMainThreadExecutor() override;
  QtMainThreadExecutor(const QtMainThreadExecutor&) = delete;
  QtMainThreadExecutor& operator=(const QtMainThreadExecutor&) = delete;

  void PostWakeUp() override;
  void ReportFailure(std::exception_ptr failure, const void* owner) override;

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

  // Runs the queue early when work waits for the timer and the thread, awake
  // for something else, is about to sleep, at least half an interval after
  // the last run: the work and what it paints share that wake-up.
  void RunWhileAwake();
  void RunQueue();

  // Changed by wake-ups from any thread and by the user-interface thread; it
  // also orders each wake-up's making before the run it causes where a race
  // detector can see it (Qt's own queue lock is invisible to ThreadSanitizer).
  std::atomic<State> state_{State::kIdle};
  QBasicTimer pace_;   // user-interface thread only
  QElapsedTimer ran_;  // since the last run; user-interface thread only
};

}  // namespace vx::ui

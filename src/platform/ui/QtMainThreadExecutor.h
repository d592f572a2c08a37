#pragma once
// The program's main-thread executor: work queued for the user-interface
// thread (runtime/MainThread.h) runs on Qt's event loop. A wake-up, from any
// thread, posts one event to the executor; when the loop delivers it, the
// queued procedures run. An exception from one of them is reported
// (ExceptionReport.h); the entries behind it run on the next wake-up, which
// the queue posts itself.
//
// Create it on the thread of the Qt application, which becomes the
// user-interface thread, after the application and before any component;
// destroy it after the components and before the application. Its destruction
// drops what is still queued.

#include <QObject>
#include <atomic>

#include "platform/runtime/MainThread.h"

namespace vx::ui {

class QtMainThreadExecutor final : public QObject, public runtime::IMainThreadExecutor {
 public:
  QtMainThreadExecutor();
  ~QtMainThreadExecutor() override;
  QtMainThreadExecutor(const QtMainThreadExecutor&) = delete;
  QtMainThreadExecutor& operator=(const QtMainThreadExecutor&) = delete;

  void PostWakeUp() override;

 protected:
  bool event(QEvent* event) override;

 private:
  // Orders each wake-up event's making before its delivery where a race
  // detector can see it (Qt's own queue lock is invisible to ThreadSanitizer),
  // without a lock that the woken thread could find taken by the poster.
  std::atomic<unsigned> posted_{0};
};

}  // namespace vx::ui

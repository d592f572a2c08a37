#pragma once
// Waits of the user-interface thread that keep its event loop running: the
// window paints, the user's timer fires and the calls queued for the thread
// run meanwhile. The thread sleeps between events, leaving the processors to
// the chain.

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace vx::stress {

inline void RunEventsFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

// True once `condition` holds; false when it still does not once `passed`
// says that the time allowed is over.
inline bool RunEventsUntil(const std::function<bool()>& condition,
                           const std::function<bool()>& passed) {
  while (!condition()) {
    if (passed()) return false;
    RunEventsFor(std::chrono::milliseconds(10));
  }
  return true;
}

// The same with `limit` of the steady clock.
inline bool RunEventsUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  return RunEventsUntil(condition,
                        [deadline] { return std::chrono::steady_clock::now() > deadline; });
}

}  // namespace vx::stress

#pragma once
// Runs the Qt event loop of the test thread while a test waits for the user
// interface: until a condition holds, with a generous limit, or for a while.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace vx::testing_support {

// False when `done` still does not hold after 5 s.
inline bool SpinEventLoopUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

inline void SpinEventLoopFor(qint64 milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace vx::testing_support

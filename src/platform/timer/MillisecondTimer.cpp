/*
 * Each start and each time query reads the installed source under the one mutex, and falls back to
 * the periodic thread timer and the steady clock when none is installed.
 */
#include "platform/timer/MillisecondTimer.h"

#include <chrono>
#include <mutex>

#include "platform/timer/PeriodicTimer.h"

namespace vx::timer {

namespace {

std::mutex installMutex;  // guards installedSource
ITimerSource* installedSource = nullptr;

}  // namespace

void InstallTimerSource(ITimerSource* source) {
  std::lock_guard guard(installMutex);
  installedSource = source;
}

PacedTimerCallback EveryMillisecond(TimerCallback callback) {
  return [callback = std::move(callback)](int elapsed) {
    // An elapsed of 5 after a stall makes five calls in a row, and answering 1 asks for the next
    // call one millisecond later.
    for (int i = 0; i < elapsed; ++i) callback();
    return 1;
  };
}

std::unique_ptr<IMillisecondTimer> StartPacedTimer(PacedTimerCallback callback) {
  std::lock_guard guard(installMutex);
  if (installedSource != nullptr) return installedSource->Start(std::move(callback));
  return StartPeriodicTimer(std::move(callback));
}

std::int64_t Milliseconds() {
  {
    std::lock_guard guard(installMutex);
    if (installedSource != nullptr) return installedSource->Milliseconds();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<IMillisecondTimer> StartMillisecondTimer(TimerCallback callback) {
  return StartPacedTimer(EveryMillisecond(std::move(callback)));
}

}  // namespace vx::timer

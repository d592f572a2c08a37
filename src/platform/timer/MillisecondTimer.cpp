#include "platform/timer/MillisecondTimer.h"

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

std::unique_ptr<IMillisecondTimer> StartMillisecondTimer(TimerCallback callback) {
  std::lock_guard guard(installMutex);
  if (installedSource != nullptr) return installedSource->Start(std::move(callback));
  return StartPeriodicTimer(std::move(callback));
}

}  // namespace vx::timer

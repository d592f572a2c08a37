#include "platform/runtime/BasicThread.h"

#include <pthread.h>

#include <array>

#include "platform/rtl/Diagnostics.h"
#include "platform/runtime/Component.h"

namespace vx::runtime {

namespace {

constexpr std::array<std::string_view, 7> kPriorityNames = {
    "tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"};

std::string ComponentThreadName(const TComponent& owner, std::string_view suffix) {
  return owner.NameOrClassName() + "." + std::string(suffix);
}

}  // namespace

std::span<const std::string_view> EnumNames(TThreadPriority) {
  return kPriorityNames;
}

TBasicThread::TBasicThread(std::string name) : name_(std::move(name)) {}

TBasicThread::TBasicThread(const TComponent& owner, std::string_view suffix)
    : TBasicThread(ComponentThreadName(owner, suffix)) {}

TBasicThread::~TBasicThread() {
  std::lock_guard guard(thread_mutex_);
  if (thread_.joinable()) thread_.detach();  // only when freed by its own loop
}

void TBasicThread::AfterConstruction() {
  std::lock_guard guard(thread_mutex_);
  thread_ = std::thread([this] { ExecuteLoop(); });
  // The system keeps at most 15 characters of a thread name.
  pthread_setname_np(thread_.native_handle(), name_.substr(0, 15).c_str());
}

void TBasicThread::Terminate() {
  terminated_.store(true, std::memory_order_release);
}

void TBasicThread::WaitFor() {
  if (OnOwnThread()) return;
  std::lock_guard guard(thread_mutex_);
  if (thread_.joinable()) thread_.join();
}

std::exception_ptr TBasicThread::FatalException() const {
  std::lock_guard guard(fatal_mutex_);
  return fatal_;
}

void TBasicThread::ExecuteLoop() {
  id_.store(std::this_thread::get_id());
  try {
    while (!Terminated()) RunStep();
  } catch (...) {
    DiagnoseGiveUp("The thread " + name_);
    std::lock_guard guard(fatal_mutex_);
    fatal_ = std::current_exception();
  }
  if (free_on_exit_) delete this;
}

void TBasicThread::LastReleased() noexcept {
  if (OnOwnThread()) {
    free_on_exit_ = true;
    Terminate();
    return;
  }
  Terminate();
  WaitFor();
  delete this;
}

}  // namespace vx::runtime

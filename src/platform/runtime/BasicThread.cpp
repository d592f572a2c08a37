#include "platform/runtime/BasicThread.h"

#include <pthread.h>

#include <array>
#include <string>
#include <utility>

#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/MainThread.h"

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

// What a thread leaves for the entry it queues on the user-interface thread,
// which takes it when it runs.
struct TBasicThread::PendingReport {
  std::mutex mutex;            // guards the rest
  std::exception_ptr failure;  // the first failure not yet reported; null: none
  std::string stopped;         // the owner's report of its stop; empty: no stop asked for
};

TBasicThread::TBasicThread(std::string name)
    : name_(std::move(name)), pending_(std::make_shared<PendingReport>()) {}

TBasicThread::TBasicThread(TComponent& owner, std::string_view suffix)
    : name_(ComponentThreadName(owner, suffix)),
      owner_(&owner),
      ownerName_(owner.NameOrClassName()),
      pending_(std::make_shared<PendingReport>()) {}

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

void TBasicThread::StepFailed() {
  ++failedInRow_;
  const bool stops = owner_ != nullptr && failedInRow_ % kFailedStepsToStop == 0;
  // The owner was asked to stop: the failures until it has are only counted.
  if (!stops && owner_ != nullptr && failedInRow_ > kFailedStepsToStop) return;
  const std::string text = CurrentExceptionText();
  const std::string count = std::to_string(failedInRow_);
  // The report is queued before the line is written: whoever reads the line
  // finds the report on its way to the user-interface thread.
  if (!Terminated()) {  // else the owner may be going away: the line is all
    {
      const std::lock_guard guard(pending_->mutex);
      if (stops) {
        pending_->stopped = ownerName_ + " stopped: " + name_ + " failed " + count +
                            " steps in a row (" + text + ")";
      } else if (!pending_->failure) {
        pending_->failure = std::current_exception();
      }
    }
    QueueReport();
  }
  WriteDiagnostic(stops ? name_ + " failed " + count + " steps in a row: " + ownerName_ + " stops"
                        : name_ + " failed a step and goes on: " + text);
}

void TBasicThread::QueueReport() {
  // The entry reaches the owner only while it lives: its destruction drops
  // it. The record tells this thread's entry from those of the owner's other
  // threads, and of a thread made in its place, while the entry holds it.
  const void* const entryOwner =
      owner_ != nullptr ? static_cast<const void*>(owner_) : pending_.get();
  ExecuteOnMainThread(
      entryOwner, true,
      [owner = owner_, pending = pending_] {
        std::exception_ptr failure;
        std::string stopped;
        {
          const std::lock_guard guard(pending->mutex);
          failure = std::exchange(pending->failure, nullptr);
          stopped = std::exchange(pending->stopped, {});
        }
        // A stop's report stands for the failures before it.
        if (!stopped.empty()) {
          owner->StopFailingWork();
          failure = std::make_exception_ptr(Exception(stopped));
        }
        if (!failure) return;
        if (owner == nullptr) std::rethrow_exception(failure);
        owner->ThreadStepFailed(failure);
      },
      true, reinterpret_cast<std::uintptr_t>(pending_.get()));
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

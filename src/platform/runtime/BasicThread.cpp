#include "platform/runtime/BasicThread.h"

#include <pthread.h>

#include <array>
#include <bit>
#include <chrono>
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

std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<TBasicThread::ReportClock> reportClock{&SteadyMilliseconds};

// The steps the stop rule judges, as bits of the thread's record.
constexpr std::uint32_t kJudgedSteps = (1u << TBasicThread::kStepsToJudge) - 1;

// `failure` with the count of those held back since the last report added
// to its text. A device error stays one, with its code: its owner raises it
// as it is.
std::exception_ptr WithHeldBack(const std::exception_ptr& failure, int heldBack) {
  if (heldBack == 0) return failure;
  const std::string more = " (and " + std::to_string(heldBack) + " more since the last report)";
  try {
    std::rethrow_exception(failure);
  } catch (const ESLException& e) {
    return std::make_exception_ptr(ESLException(e.Text() + more, e.Code()));
  } catch (const std::exception& e) {
    return std::make_exception_ptr(Exception(e.what() + more));
  } catch (...) {  // not given up: reported under the channel's text for it
    return std::make_exception_ptr(Exception(CurrentExceptionText() + more));
  }
}

}  // namespace

std::span<const std::string_view> EnumNames(TThreadPriority) {
  return kPriorityNames;
}

// What a thread leaves for the entry it queues on the user-interface thread,
// which takes it when it runs.
struct TBasicThread::PendingReport {
  std::mutex mutex;            // guards the rest
  std::exception_ptr failure;  // the failure to report; null: none
  int heldBack = 0;            // the failures not reported since the last report
  std::string stopped;         // the owner's report of its stop; empty: no stop asked for
};

TBasicThread::ReportClock TBasicThread::SetReportClock(ReportClock clock) {
  return reportClock.exchange(clock != nullptr ? clock : &SteadyMilliseconds);
}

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
  CountStep(true);
  const int failed = std::popcount(recentSteps_ & kJudgedSteps);
  const bool stops = owner_ != nullptr && failed >= kFailedStepsToStop;
  // The owner was asked to stop: the failures until it has are only counted.
  if (stopAsked_ && !stops) return;
  const std::string text = CurrentExceptionText();
  const std::string judged =
      std::to_string(failed) + " of its last " + std::to_string(stepsJudged_) + " steps";
  if (stops) {
    recentSteps_ = 0;
    stepsJudged_ = 0;
    stopAsked_ = true;
  }
  const std::int64_t now = reportClock.load()();
  // The report is queued before the line is written: whoever reads the line
  // finds the report on its way to the user-interface thread.
  if (stops || now >= quietUntil_) {
    // A terminated thread's owner may be going away: the line is all.
    if (!Terminated()) {
      QueueReport(stops
                      ? ownerName_ + " stopped: " + name_ + " failed " + judged + " (" + text + ")"
                      : std::string());
    }
    quietUntil_ = now + kReportQuietTime;
    heldBack_ = 0;
  } else {
    ++heldBack_;
  }
  WriteDiagnostic(stops ? name_ + " failed " + judged + ": " + ownerName_ + " stops"
                        : name_ + " failed a step and goes on: " + text);
}

void TBasicThread::QueueReport(const std::string& stopped) {
  {
    const std::lock_guard guard(pending_->mutex);
    if (!stopped.empty()) {
      pending_->stopped = stopped;
    } else if (!pending_->failure) {
      pending_->failure = std::current_exception();
      pending_->heldBack = heldBack_;
    } else {  // the entry still waits: it reports for this failure too
      pending_->heldBack += heldBack_ + 1;
    }
  }
  // The entry reaches the owner only while it lives: its destruction drops
  // it. The record tells this thread's entry from those of the owner's other
  // threads, and of a thread made in its place, while the entry holds it.
  const void* const entryOwner =
      owner_ != nullptr ? static_cast<const void*>(owner_) : pending_.get();
  ExecuteOnMainThread(
      entryOwner, true,
      [owner = owner_, pending = pending_] {
        std::exception_ptr failure;
        int heldBack;
        std::string stopped;
        {
          const std::lock_guard guard(pending->mutex);
          failure = std::exchange(pending->failure, nullptr);
          heldBack = std::exchange(pending->heldBack, 0);
          stopped = std::exchange(pending->stopped, {});
        }
        // A stop's report stands for the failures before it.
        if (!stopped.empty()) {
          owner->StopFailingWork();
          failure = std::make_exception_ptr(Exception(stopped));
        } else if (failure) {
          failure = WithHeldBack(failure, heldBack);
        } else {
          return;
        }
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

/*
 * Runs one stress run from start to end. The constructor builds the devices, scratch files,
 * planned reads, main window and every operator on it, and starts a heartbeat that feeds the
 * watchdog. Run reports the setup and lets the window start. It then alternates random operations
 * with periodic health checks until the duration has passed, pausing operations around each check.
 * Finally it runs a last check, closes the window, frees everything and prints the results.
 * FreeAll tears down in roughly the reverse order of construction and is safe to call twice.
 */
#include "stress/StressRun.h"

#include <unistd.h>

#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/frmMain.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "stress/EventLoopWait.h"

namespace vx::stress {

namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

// A periodic check this close to the end leaves its place to the last one.
constexpr std::chrono::seconds kCheckMargin{10};

// The plans of the files' planned copies, made the reads of the forms' players.
std::shared_ptr<const PlannedReads> PlanReads(const ScratchFiles& files) {
  auto plans = std::make_shared<PlannedReads>();
  plans->Add(files.FailingForAWhilePath(), PlannedReads::Plan::kFailingForAWhile);
  plans->Add(files.FailingForGoodPath(), PlannedReads::Plan::kFailingForGood);
  // The slow plan is added only when a slow copy exists, that is with --slow-file on.
  if (!files.SlowPath().empty()) plans->Add(files.SlowPath(), PlannedReads::Plan::kSlow);
  PlannedReads::ReplaceFormPlayer(plans);
  return plans;
}

// With pid 4321, for example, this gives "<temp>/vx-stress-4321-stacks-", the prefix passed to the
// watchdog.
std::string DumpPrefix() {
  return (std::filesystem::temp_directory_path() /
          ("vx-stress-" + std::to_string(::getpid()) + "-stacks-"))
      .string();
}

}  // namespace

// The exception reporter is swapped so reports reach log_; the previous one is kept for the
// destructor to put back.
StressRun::StressRun(const StressOptions& options)
    : options_(options),
      ui_slot_(log_.AddThread("ui")),
      devices_(InstallSoundDevices(options.backend, folder_)),
      files_(folder_, options.slowFile),
      plans_(PlanReads(files_)),
      previous_reporter_(ui::SetExceptionReporter(
          [this](const std::string& message) { log_.AddReport(message); })),
      form_(runtime::NewComponent<TfmMain>(nullptr)) {
  form_->Window().show();
  // Each later object takes references to earlier ones, so they are built in this order.
  extras_ = std::make_unique<ExtraComponents>(*form_->ALAudioMixer1, files_);
  operations_ = std::make_unique<ComponentOperations>(*form_, *devices_, files_, *extras_);
  check_ = std::make_unique<HealthCheck>(*form_, files_, *plans_, *extras_, log_, ui_slot_);
  workers_ = std::make_unique<Workers>(log_, *operations_, options.seed);
  user_ = std::make_unique<UserOperations>(*form_, files_, log_, ui_slot_, options.seed);
  // Seeded after the workers' generators.
  ui_operations_ = std::make_unique<UiComponentOperations>(
      *form_, *devices_, files_, *extras_, log_, ui_slot_, options.seed + Workers::kCount + 1);
  watchdog_ = std::make_unique<StressWatchdog>(
      log_, ui_slot_, DumpPrefix(), [this] { PrintHangSummary(options_, log_, diagnostics_); });
  // The timer fires on this thread's event loop, so a stalled user-interface thread stops the
  // beats.
  QObject::connect(&heartbeat_, &QTimer::timeout, [this] { watchdog_->Beat(); });
  heartbeat_.start(kBeatInterval);
}

// Frees everything before restoring the old reporter, so reports made during teardown still reach
// log_.
StressRun::~StressRun() {
  FreeAll();
  ui::SetExceptionReporter(previous_reporter_);
}

int StressRun::Run() {
  std::printf("stress: backend %s, seed %llu, %lld s of operations\n",
              BackendName(options_.backend).c_str(), static_cast<unsigned long long>(options_.seed),
              static_cast<long long>(options_.duration.count()));
  // {"a", "b"} prints as "a", "b" with quotes; an empty name prints as "".
  const auto list = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
  };
  std::printf("stress: capture devices %s; playback devices %s\n",
              list(devices_->CaptureNames()).c_str(), list(devices_->PlaybackNames()).c_str());
  std::fflush(stdout);
  RunEventsFor(1s);  // the window's sources start
  Operate();
  PauseOperations();
  Check();
  Close();
  FreeAll();
  PrintSummary(options_, log_, diagnostics_, results_);
  return ExitStatus(log_, diagnostics_, results_);
}

// Checks come at least kCheckInterval apart, timed from the end of the previous check. One falling
// within kCheckMargin of the end is skipped in favour of Run's last check: in a 60 s run, one due
// at 55 s never runs.
void StressRun::Operate() {
  const auto end = Clock::now() + options_.duration;
  auto nextCheck = Clock::now() + kCheckInterval;
  ResumeOperations();
  while (Clock::now() < end) {
    RunEventsFor(100ms);
    if (Clock::now() >= nextCheck && end - Clock::now() > kCheckMargin) {
      PauseOperations();
      Check();
      ResumeOperations();
      nextCheck = Clock::now() + kCheckInterval;
    }
  }
}

// Stops the user-interface operators first, then pauses the workers. It then runs events until
// every worker is idle, with a limit past StressWatchdog::kHang so the watchdog decides what
// counts as a hang.
void StressRun::PauseOperations() {
  user_->Stop();
  ui_operations_->Stop();
  workers_->Pause();
  // A worker that hangs ends the process through the watchdog.
  RunEventsUntil([this] { return workers_->Idle(); }, StressWatchdog::kHang + 60s);
}

void StressRun::ResumeOperations() {
  workers_->Resume();
  user_->Start();
  ui_operations_->Start();
}

void StressRun::Check() {
  ++checks_;
  // Passes the check's number on, and a failure records that number.
  if (check_->Run(checks_)) {
    ++results_.checksPassed;
  } else {
    results_.checksFailed.push_back(checks_);
  }
}

void StressRun::Close() {
  bool accepted = false;
  // Returns whether a slow read is in progress, so the close below is measured during it when
  // there is one.
  results_.closeDuringSlowRead = check_->AwaitSlowRead();
  const RunningDeadline took(log_, HealthCheck::kActionLimit);
  log_.Run(ui_slot_, "window.close", [this, &accepted] { accepted = form_->Window().close(); });
  results_.closeMilliseconds = std::chrono::duration<double, std::milli>(took.Taken()).count();
  // The close counts only when the window accepted it and is hidden afterwards.
  results_.closed = accepted && !form_->Window().isVisible();
  results_.closeWaitedOnRead = results_.closeDuringSlowRead && took.Passed();
  const auto yes = [](bool value) { return value ? "yes" : "no"; };
  std::printf(
      "close: accepted %s, window visible %s, %.0f ms%s; then player enabled %s, noise "
      "running %s, capture enabled %s, mixer running %s\n",
      yes(accepted), yes(form_->Window().isVisible()), results_.closeMilliseconds,
      results_.closeDuringSlowRead ? " (a slow read in progress)" : "",
      yes(form_->ALWavePlayer1->Enabled()), yes(form_->SLRandomGen1->IsRunning()),
      yes(form_->ALAudioIn1->Enabled()), yes(form_->ALAudioMixer1->IsRunning()));
  std::fflush(stdout);
}

void StressRun::FreeAll() {
  // Called from Run and again from the destructor; form_ is reset below, so the second call
  // returns here.
  if (!form_) return;
  // Operators go first, so none of them touches components while they are freed.
  ui_operations_.reset();
  user_.reset();
  workers_.reset();
  operations_.reset();
  // Freed through log_.Run on the user-interface slot, so a hang while freeing is logged and
  // watched.
  log_.Run(ui_slot_, "extras.free", [this] { extras_->FreeAll(); });
  extras_.reset();
  check_.reset();
  log_.Run(ui_slot_, "window.free", [this] { form_.reset(); });
  // The heartbeat stops before the watchdog goes, so no timeout reaches a freed watchdog, and the
  // watchdog is kept until everything else is freed.
  heartbeat_.stop();
  watchdog_.reset();
}

}  // namespace vx::stress

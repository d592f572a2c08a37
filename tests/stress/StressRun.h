#pragma once
// One stress run of the main window on the user-interface thread: the window
// on the chosen sound devices, three worker threads making the operations
// that any thread may make (ComponentOperations.h), and two timers of the
// user-interface thread making the user's operations (UserOperations.h) and
// the components' own that are that thread's (UiComponentOperations.h), all
// at random for the run's time; a health check every kCheckInterval with the
// operations paused, and at the end, with them paused, a last health check
// and one close request to the window; then everything is freed and the
// summary printed. When the run has the slow file, the window is closed while
// a read of it is in progress, and a close that takes over
// HealthCheck::kActionLimit fails the run.
//
// Create and run it on the thread of the Qt application, inside the
// program's start-up, without a main-thread executor installed (the run
// installs its own).

#include <QTimer>
#include <chrono>
#include <memory>

#include "platform/runtime/Component.h"
#include "platform/ui/ExceptionReport.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "stress/ComponentOperations.h"
#include "stress/DiagnosticLines.h"
#include "stress/ExtraComponents.h"
#include "stress/HealthCheck.h"
#include "stress/OperationLog.h"
#include "stress/PlannedReads.h"
#include "stress/ScratchFiles.h"
#include "stress/SoundDevices.h"
#include "stress/StressOptions.h"
#include "stress/StressSummary.h"
#include "stress/StressWatchdog.h"
#include "stress/UiComponentOperations.h"
#include "stress/UserOperations.h"
#include "stress/Workers.h"
#include "support/WaveFileWriter.h"

namespace vx {
class TfmMain;
}

namespace vx::stress {

class StressRun {
 public:
  static constexpr std::chrono::seconds kCheckInterval{30};
  static constexpr std::chrono::milliseconds kBeatInterval{50};

  explicit StressRun(const StressOptions& options);
  ~StressRun();
  StressRun(const StressRun&) = delete;
  StressRun& operator=(const StressRun&) = delete;

  // Answers the exit status (StressSummary.h).
  int Run();

 private:
  // The operations, with a health check every kCheckInterval.
  void Operate();
  // Stops the timers of the user-interface thread's operations and waits
  // until every worker is idle.
  void PauseOperations();
  void ResumeOperations();
  void Check();
  void Close();
  // Frees what the run made, the window last.
  void FreeAll();

  const StressOptions options_;
  OperationLog log_;
  // Before the window: it counts the lines of the window's threads to their end.
  DiagnosticLines diagnostics_;
  OperationLog::Slot& ui_slot_;
  testing_support::ScratchFolder folder_;
  std::unique_ptr<SoundDevices> devices_;
  const ScratchFiles files_;
  // Before the window: its player is made to read through them.
  const std::shared_ptr<const PlannedReads> plans_;
  ui::QtMainThreadExecutor executor_;
  ui::ExceptionReporter previous_reporter_;
  runtime::ComponentPtr<TfmMain> form_;
  std::unique_ptr<ExtraComponents> extras_;
  std::unique_ptr<ComponentOperations> operations_;
  // Made after operations_, which gives the devices the alternatives that
  // the known state holds.
  std::unique_ptr<HealthCheck> check_;
  std::unique_ptr<Workers> workers_;
  std::unique_ptr<UserOperations> user_;
  std::unique_ptr<UiComponentOperations> ui_operations_;
  std::unique_ptr<StressWatchdog> watchdog_;  // last: it watches every thread's slot
  QTimer heartbeat_;                          // the event loop's beat for the watchdog
  RunResults results_;
  int checks_ = 0;
};

}  // namespace vx::stress

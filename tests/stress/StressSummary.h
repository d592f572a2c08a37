#pragma once
// What a stress run prints at its end, and its exit status: non-zero when an
// operation took 10 s or more, a health check failed, a component thread
// ended, or the window did not close on the first request.

#include <string>
#include <vector>

#include "stress/DiagnosticLines.h"
#include "stress/OperationLog.h"
#include "stress/StressOptions.h"

namespace vx::stress {

struct RunResults {
  int checksPassed = 0;
  std::vector<int> checksFailed;  // their numbers
  bool closed = false;            // on the first request
  double closeMilliseconds = 0;
  bool closeDuringSlowRead = false;  // a read of the slow file was in progress
  bool closeWaitedOnRead = false;    // then, and the close took over a second
};

// Once the operations' threads have ended.
void PrintSummary(const StressOptions& options, OperationLog& log, DiagnosticLines& diagnostics,
                  const RunResults& results);
// When an operation hangs: the slow operations and the diagnostic lines so far
// (the operations' counts belong to threads that still run).
void PrintHangSummary(const StressOptions& options, OperationLog& log,
                      DiagnosticLines& diagnostics);
int ExitStatus(OperationLog& log, DiagnosticLines& diagnostics, const RunResults& results);

}  // namespace vx::stress

#pragma once
// What a stress run prints at its end, and its exit status: non-zero when an
// operation took 10 s or more, a health check failed, or the window did not
// close on the first request.

#include <string>
#include <vector>

#include "stress/OperationLog.h"
#include "stress/StressOptions.h"

namespace vx::stress {

struct RunResults {
  int checksPassed = 0;
  std::vector<int> checksFailed;  // their numbers
  bool closed = false;            // on the first request
  double closeMilliseconds = 0;
};

// Once the operations' threads have ended.
void PrintSummary(const StressOptions& options, OperationLog& log, const RunResults& results);
// When an operation hangs: the slow operations so far (the counts belong to
// threads that still run).
void PrintHangSummary(const StressOptions& options, OperationLog& log);
int ExitStatus(OperationLog& log, const RunResults& results);

}  // namespace vx::stress

/*
 * Prints the end-of-run report and derives the exit status from the operation log, the diagnostic
 * lines and the run's results. PrintSummary prints, in order: the title, the counts, the errors,
 * the reports, the slow operations, the diagnostics, the health checks and the close. It then
 * prints a verdict taken from ExitStatus, so the printed result and the exit status come from the
 * same test. PrintHangSummary prints only the title, the slow operations and the diagnostics, and
 * always says FAILED. Both flush stdout last, so the report is out before the process ends.
 */
#include "stress/StressSummary.h"

#include <cstdio>
#include <map>

namespace vx::stress {

namespace {

// Prints the title on its own line, with " none" added when the map is empty. The entries follow
// in the map's key order, each count right-aligned in eight columns.
void PrintCounts(const char* title, const std::map<std::string, std::uint64_t>& counts) {
  std::printf("%s:%s\n", title, counts.empty() ? " none" : "");
  for (const auto& [name, count] : counts) {
    std::printf("  %8llu  %s\n", static_cast<unsigned long long>(count), name.c_str());
  }
}

void PrintTitle(const StressOptions& options) {
  std::printf("==== stress summary: backend %s, seed %llu, %lld s ====\n",
              BackendName(options.backend).c_str(), static_cast<unsigned long long>(options.seed),
              static_cast<long long>(options.duration.count()));
}

void PrintSlowOperations(OperationLog& log) {
  const std::vector<OperationLog::SlowOperation> slow = log.SlowOperations();
  std::printf("operations over 1 s: %zu\n", slow.size());
  for (const OperationLog::SlowOperation& operation : slow) {
    std::printf("  %s on %s: %.0f ms\n%s", operation.name.c_str(), operation.thread.c_str(),
                operation.milliseconds, operation.stacks.c_str());
  }
}

}  // namespace

void PrintSummary(const StressOptions& options, OperationLog& log, DiagnosticLines& diagnostics,
                  const RunResults& results) {
  PrintTitle(options);
  std::uint64_t total = 0;
  const std::map<std::string, std::uint64_t> counts = log.Counts();
  // Sums the counts of every kind. With player.start at 3 and player.stop at 5, the total is 8.
  for (const auto& entry : counts) total += entry.second;
  std::printf("operations done: %llu\n", static_cast<unsigned long long>(total));
  PrintCounts("operations by kind", counts);
  PrintCounts("errors the operations raised (by operation and message)", log.Errors());
  PrintCounts("errors the window reported", log.Reports());
  PrintSlowOperations(log);
  diagnostics.Print();
  std::printf("health checks: %d passed, %zu failed", results.checksPassed,
              results.checksFailed.size());
  for (const int number : results.checksFailed) std::printf(" (#%d)", number);
  // closeWaitedOnRead is tested before closeDuringSlowRead. A close that waited on a read
  // therefore shows only the WAITED note, never both.
  std::printf("\nclose: %s (%.0f ms%s)\n",
              results.closed ? "the window closed on the first request"
                             : "the window did NOT close on the first request",
              results.closeMilliseconds,
              results.closeWaitedOnRead     ? "; it WAITED on a slow read"
              : results.closeDuringSlowRead ? ", during a slow read"
                                            : "");
  // The verdict is computed by ExitStatus itself, so the printed word always matches the process's
  // exit status.
  std::printf("result: %s\n", ExitStatus(log, diagnostics, results) == 0 ? "passed" : "FAILED");
  std::fflush(stdout);
}

void PrintHangSummary(const StressOptions& options, OperationLog& log,
                      DiagnosticLines& diagnostics) {
  PrintTitle(options);
  PrintSlowOperations(log);
  diagnostics.Print();
  std::printf("result: FAILED (an operation hung; the run ended early)\n");
  std::fflush(stdout);
}

// Any one of these fails the run: a failing operation in the log, a failed health check, an ended
// component thread, a window that did not close on the first request, or a close that waited on a
// slow read.
int ExitStatus(OperationLog& log, DiagnosticLines& diagnostics, const RunResults& results) {
  const bool failed = log.AnyFailingOperation() || !results.checksFailed.empty() ||
                      diagnostics.AnyThreadEnded() || !results.closed || results.closeWaitedOnRead;
  return failed ? 1 : 0;
}

}  // namespace vx::stress

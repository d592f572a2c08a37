// The diagnostic channel under threads that write while another replaces the
// sink: every line reaches exactly one sink, whole.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Diagnostics.h"

namespace vx {
namespace {

// Writers may call one sink at the same time, so each sink's lines are kept behind its own mutex.
struct Received {
  std::mutex mutex;
  std::vector<std::string> lines;
};

// The copy of the shared pointer inside the lambda keeps the Received alive for as long as any
// copy of the sink exists.
DiagnosticSink SinkInto(const std::shared_ptr<Received>& received) {
  return [received](const std::string& line) {
    const std::lock_guard guard(received->mutex);
    received->lines.push_back(line);
  };
}

TEST(DiagnosticsThreads, LinesWrittenWhileTheSinkIsReplacedEachReachOneSinkWhole) {
  constexpr int kWriters = 4;
  constexpr int kLines = 2000;
  const std::vector<std::shared_ptr<Received>> sinks = {std::make_shared<Received>(),
                                                        std::make_shared<Received>()};
  const DiagnosticSink before = SetDiagnosticSink(SinkInto(sinks[0]));
  std::atomic<int> writing{kWriters};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kLines; ++i) {
        WriteDiagnostic("writer " + std::to_string(w) + " line " + std::to_string(i));
      }
      --writing;
    });
  }
  // Switches sinks alternately, starting with the second one, until every writer has finished, so
  // many lines race a replacement.
  for (int turn = 1; writing > 0; ++turn) SetDiagnosticSink(SinkInto(sinks[turn % 2]));
  for (std::thread& writer : writers) writer.join();
  SetDiagnosticSink(before);

  // Counts each writer and line pair across both sinks; all 4 × 2000 = 8000 counts must be 1. A
  // lost line leaves a 0, a line sent twice gives a 2, and a split line fails the parse or the
  // range check.
  std::vector<std::vector<int>> seen(kWriters, std::vector<int>(kLines, 0));
  for (const std::shared_ptr<Received>& sink : sinks) {
    const std::lock_guard guard(sink->mutex);
    for (const std::string& line : sink->lines) {
      int w = -1;
      int i = -1;
      ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d", &w, &i), 2) << line;
      ASSERT_TRUE(w >= 0 && w < kWriters && i >= 0 && i < kLines) << line;
      ++seen[w][i];
    }
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(seen[w][i], 1) << w << " " << i;
  }
}

}  // namespace
}  // namespace vx

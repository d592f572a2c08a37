// The stress run's reading of diagnostic lines: only the thread loop's own
// line says that a component thread ended; the lines of one piece of work
// given up on a thread that goes on are not that.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/Diagnostics.h"
#include "stress/DiagnosticLines.h"
#include "support/RecordedDiagnostics.h"

namespace vx::stress {
namespace {

using Kind = DiagnosticLines::Kind;

// The line DiagnoseGiveUp writes for `what` giving up a runtime_error.
std::string GiveUpLine(const std::string& what) {
  testing_support::RecordedDiagnostics recorded;
  try {
    throw std::runtime_error("Channels out of range = 40000");
  } catch (...) {
    DiagnoseGiveUp(what);
  }
  const std::vector<std::string> lines = recorded.Take();
  return lines.empty() ? std::string() : lines.front();
}

TEST(DiagnosticLineKinds, OnlyTheThreadLoopsOwnLineSaysThatAThreadEnded) {
  struct Case {
    std::string line;
    Kind kind;
  };
  const Case cases[] = {
      {GiveUpLine("The thread ALAudioMixer1.Clock"), Kind::kThreadEnded},
      {GiveUpLine("An operation on the thread Filter"), Kind::kOther},
      {GiveUpLine("Work queued on the thread Processing"), Kind::kOther},
      {GiveUpLine("A device notice's handling on the thread Wave"), Kind::kOther},
      {"ALAudioMixer1.Clock failed a step and goes on: ERangeError: Channels out of range = 40000",
       Kind::kStepFailed},
      {"ALAudioMixer1.Clock failed 10 of its last 20 steps: ALAudioMixer1 stops",
       Kind::kComponentStopped},
      {"ALAudioMixer1 input from ALWavePlayer1 refused a push, its buffer is dropped: stopped",
       Kind::kOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiagnosticLines::KindOf(c.line), c.kind) << c.line;
  }
}

}  // namespace
}  // namespace vx::stress

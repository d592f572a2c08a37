/*
 * Tests the diagnostic line writer. With no sink set it writes to standard error.
 * SetDiagnosticSink returns the previous sink so the caller can put it back. A failure inside a
 * sink never reaches the writer. DiagnoseGiveUp and DiagnoseRefusedPush each produce one line in a
 * fixed format. RecordedDiagnostics captures lines only while it lives and then restores the sink
 * that was set before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"
#include "support/RecordedDiagnostics.h"

namespace vx {
namespace {

using testing_support::RecordedDiagnostics;

TEST(Diagnostics, WithoutASinkEachLineGoesToStandardErrorOnALineOfItsOwn) {
  testing::internal::CaptureStderr();
  WriteDiagnostic("ALSA capture device \"default\": snd_pcm_open failed");
  // The newline inside the text becomes a space, so each call writes exactly one line.
  WriteDiagnostic("a text\nover two lines");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ALSA capture device \"default\": snd_pcm_open failed\na text over two lines\n");
}

TEST(Diagnostics, AReplacedSinkTakesTheLinesAndTheOneBeforeComesBack) {
  std::vector<std::string> first;
  const DiagnosticSink before =
      SetDiagnosticSink([&](const std::string& line) { first.push_back(line); });
  // An empty sink stands for standard error.
  EXPECT_FALSE(before);  // standard error
  {
    // Captures "one" only; once it leaves scope, the vector sink is back and takes "two".
    RecordedDiagnostics recorded;
    WriteDiagnostic("one");
    EXPECT_EQ(recorded.Take(), std::vector<std::string>{"one"});
  }
  WriteDiagnostic("two");
  EXPECT_EQ(first, std::vector<std::string>{"two"});
  // The sink being replaced is the vector lambda, which is not empty. The call also puts standard
  // error back.
  EXPECT_TRUE(SetDiagnosticSink(before));
}

TEST(Diagnostics, ASinkThatFailsDoesNotFailTheWriter) {
  const DiagnosticSink before =
      SetDiagnosticSink([](const std::string&) { throw std::runtime_error("sink failure"); });
  EXPECT_NO_THROW(WriteDiagnostic("lost"));
  EXPECT_NO_THROW(DiagnoseRefusedPush("queue", "full"));
  SetDiagnosticSink(before);
}

// Each catch that gives up writes one line: what gave up, and the exception's
// text, with its class under the project's root.
TEST(Diagnostics, AGiveUpNamesWhatGaveUpAndTheExceptionsText) {
  struct Case {
    std::function<void()> raise;
    std::string line;
  };
  // The device error repeats its code in decimal and hexadecimal. A standard exception is shown
  // with its text alone. A thrown int has no text, so a fixed phrase replaces it.
  const Case cases[] = {
      {[] { throw ERangeError("Index out of range = 5"); },
       "The paint of SLWaterfall1 gave up: ERangeError: Index out of range = 5"},
      {[] { throw ESLException("Can't open audio device.", 2); },
       "The paint of SLWaterfall1 gave up: ESLException: Can't open audio device. - 2 - 2"},
      {[] { throw std::runtime_error("sink failure"); },
       "The paint of SLWaterfall1 gave up: sink failure"},
      {[] { throw 7; }, "The paint of SLWaterfall1 gave up: an exception of unknown type"},
  };
  for (const Case& c : cases) {
    RecordedDiagnostics recorded;
    try {
      c.raise();
    } catch (...) {
      // Takes only the name, so the exception's text comes from the exception being handled at the
      // time of the call.
      DiagnoseGiveUp("The paint of SLWaterfall1");
    }
    EXPECT_EQ(recorded.Take(), std::vector<std::string>{c.line});
  }
}

TEST(Diagnostics, ARefusedPushNamesTheQueueAndWhy) {
  RecordedDiagnostics recorded;
  DiagnoseRefusedPush("ALAudioMixer1 input 0", "the queue stayed full for 1000 ms");
  EXPECT_EQ(recorded.Take(),
            std::vector<std::string>{"ALAudioMixer1 input 0 refused a push, its buffer is "
                                     "dropped: the queue stayed full for 1000 ms"});
}

}  // namespace
}  // namespace vx

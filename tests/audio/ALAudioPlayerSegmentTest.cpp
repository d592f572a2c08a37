#include <gtest/gtest.h>

#include "audio/ALAudioPlayerSegment.h"
#include "audio/ALWavePlayer.h"

namespace vx {
namespace {

TEST(AudioPlayerSegment, DefaultsAndTheEndsKeptInOrder) {
  const runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
  TALAudioPlayerSegment& segment = player->PlaySegment();
  EXPECT_FALSE(segment.Enabled());
  EXPECT_EQ(segment.StartSample(), 0);
  EXPECT_EQ(segment.StopSample(), 100);

  struct Step {
    bool setStart;  // else StopSample is set
    std::int64_t value;
    std::int64_t start, stop;  // afterwards
  };
  const Step steps[] = {
      {true, 250, 250, 250},                           // a start past the stop raises the stop
      {false, 400, 250, 400}, {false, 100, 100, 100},  // a stop before the start lowers the start
      {true, -5, 0, 100},                              // raised to 0
      {false, -7, 0, 0},      {true, 30, 30, 30},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << (step.setStart ? "start " : "stop ") << step.value);
    step.setStart ? segment.SetStartSample(step.value) : segment.SetStopSample(step.value);
    EXPECT_EQ(segment.StartSample(), step.start);
    EXPECT_EQ(segment.StopSample(), step.stop);
  }
}

}  // namespace
}  // namespace vx

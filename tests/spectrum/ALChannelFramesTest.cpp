/*
 * Tests that TALChannelFrames cuts a stream of pushed samples into frames of n samples and hands
 * each finished frame to a callback. FrameStarts feeds a ramp, so each sample's value is its
 * position in the stream, and frame[0] then gives where a frame begins. Those starts are compared
 * with ExpectedFrameStarts for many buffer sizes and steps. Other tests count frames per Push
 * call, check that short buffers finish no frame, and check that a handler answering false ends
 * the call.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "SpectrumTesting.h"
#include "spectrum/ALChannelFrames.h"

namespace vx {
namespace {

using testing_spectrum::ExpectedFrameStarts;

// Feeds the samples 0, 1, 2, … in buffers of `sizes` and answers the first
// sample of every frame, after checking that each frame is a contiguous run.
std::vector<std::uint64_t> FrameStarts(std::uint32_t n, const std::vector<std::uint32_t>& sizes,
                                       const std::vector<std::uint32_t>& steps) {
  TALChannelFrames frames(n);
  std::vector<std::uint64_t> starts;
  const auto onFrame = [&](const double* frame) {
    // Because each value equals its stream index, frame i must hold frame[0] + i; the loop stops
    // at the first mismatch so that a broken frame is reported once.
    for (std::uint32_t i = 1; i < n; ++i) {
      if (frame[i] != frame[0] + i) {
        ADD_FAILURE() << "frame " << starts.size() << " breaks at " << i;
        break;
      }
    }
    starts.push_back(static_cast<std::uint64_t>(frame[0]));
    // Answering true lets Push go on to the next frame in the same call.
    return true;
  };
  // next carries the ramp across calls, so sizes {77, 1000} give the values 0…76 and then 77…1076.
  double next = 0;
  for (std::size_t call = 0; call < sizes.size(); ++call) {
    std::vector<double> samples(sizes[call]);
    std::iota(samples.begin(), samples.end(), next);
    next += sizes[call];
    // Steps cycle by call index: a one-element list applies the same step to every call, while a
    // longer list changes the step from call to call.
    frames.Push(samples.data(), sizes[call], steps[call % steps.size()], onFrame);
  }
  return starts;
}

std::vector<std::uint32_t> Repeat(const std::vector<std::uint32_t>& pattern, int times) {
  std::vector<std::uint32_t> sizes;
  for (int i = 0; i < times; ++i) sizes.insert(sizes.end(), pattern.begin(), pattern.end());
  return sizes;
}

TEST(ALChannelFrames, EveryFrameIsTheWindowTheFramingRuleNames) {
  const std::vector<std::vector<std::uint32_t>> feeds = {
      Repeat({1024}, 8), Repeat({1000}, 9), Repeat({333}, 25), Repeat({100}, 60), Repeat({256}, 12),
      // buffers shorter than a frame or a step between long ones
      Repeat({77, 1000, 5, 333, 1, 256, 700, 3000, 13}, 2)};
  // The steps sit around the frame size of 256 (255, 256, 257), at 0 and 1, and well beyond a
  // frame (1000, 1024, 5000).
  for (std::uint32_t step : {0u, 1u, 64u, 100u, 255u, 256u, 257u, 300u, 1000u, 1024u, 5000u}) {
    for (const std::vector<std::uint32_t>& sizes : feeds) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", first size " << sizes[0]);
      EXPECT_EQ(FrameStarts(256, sizes, {step}), ExpectedFrameStarts(256, step, sizes));
    }
  }
}

TEST(ALChannelFrames, TheFirstFramesOfAStreamAreConsecutiveAndTheStepAppliesFromTheNextCall) {
  // 1024-sample buffers, N 256, step 64: 4 frames, then 16 per buffer.
  TALChannelFrames frames(256);
  const std::vector<double> buffer(1024, 1.0);
  std::vector<int> perCall;
  // count is reset for each call, so perCall[i] holds only the frames that call i completed: 1024
  // / 256 = 4 for the first and 1024 / 64 = 16 for each later call.
  for (int call = 0; call < 3; ++call) {
    int count = 0;
    // The comma expression counts the frame and then answers true.
    frames.Push(buffer.data(), 1024, 64, [&](const double*) { return ++count, true; });
    perCall.push_back(count);
  }
  EXPECT_EQ(perCall, (std::vector<int>{4, 16, 16}));
}

TEST(ALChannelFrames, FramesStayContiguousWhenTheStepChangesBetweenCalls) {
  const std::vector<std::uint32_t> sizes = Repeat({300, 1000, 77, 2048}, 6);
  const std::vector<std::uint64_t> starts =
      FrameStarts(256, sizes, {64, 0, 700, 255, 1, 256, 3000});
  // Only a loose bound and ascending order are checked here; contiguity is already checked by
  // FrameStarts' handler.
  EXPECT_GT(starts.size(), 40u);
  EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
}

TEST(ALChannelFrames, ABufferShorterThanWhatTheWindowNeedsCompletesNoFrame) {
  TALChannelFrames frames(8);
  std::vector<double> seen;
  const auto onFrame = [&](const double* frame) { return seen.push_back(frame[0]), true; };
  const double first[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  // With frames of 8 and step 4, the first 8 samples make the frame at 0, and the next frame
  // starts at 4 and needs samples up to 11.
  frames.Push(first, 8, 4, onFrame);
  ASSERT_EQ(seen, std::vector<double>{0});
  // Samples 8, 9 and 10 leave that frame one sample short, so no frame may appear.
  for (double sample : {8.0, 9.0, 10.0}) {
    frames.Push(&sample, 1, 4, onFrame);
    EXPECT_EQ(seen.size(), 1u);
  }
  const double eleven = 11;
  frames.Push(&eleven, 1, 4, onFrame);
  EXPECT_EQ(seen, (std::vector<double>{0, 4}));  // the window 4 … 11
}

TEST(ALChannelFrames, AHandlerThatAnswersFalseEndsTheCall) {
  TALChannelFrames frames(4);
  const std::vector<double> samples(16, 0.0);
  int calls = 0;
  // The first frame answers true (calls is 1) and the second answers false, so only 2 of the 4
  // possible frames in 16 samples are handled.
  frames.Push(samples.data(), 16, 0, [&](const double*) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(frames.Filled());
}

}  // namespace
}  // namespace vx

// The audio stream type's registration at start-up.

#include <gtest/gtest.h>

#include <algorithm>

#include "dataflow/ALStreamTypes.h"
#include "platform/pins/OWStreamRegistry.h"
#include "platform/runtime/ClassRegistry.h"

namespace vx {
namespace {

// Checks that the audio stream type derives from the channel and data streams, that it appears
// after the binary signal stream in the registry, that it has a dispatcher, and that
// TALAudioBuffer can be created by class name.
TEST(ALStreamTypes, TheAudioStreamIsAChannelStreamRegisteredAfterTheSignalStreams) {
  EXPECT_TRUE(IOWALAudioStream.DerivesFrom(IOWSLChannelStream));
  EXPECT_TRUE(IOWALAudioStream.DerivesFrom(IOWDataStream));
  const std::vector<const TOWStreamType*> streams = OWRegisteredStreams();
  const auto audio = std::find(streams.begin(), streams.end(), &IOWALAudioStream);
  const auto binary = std::find(streams.begin(), streams.end(), &IOWSLBinaryStream);
  ASSERT_NE(audio, streams.end());
  // Comparing iterators tests registry order: the binary stream's position must come before the
  // audio stream's.
  EXPECT_LT(binary, audio);
  EXPECT_TRUE(OWStreamDispatcher(IOWALAudioStream));
  EXPECT_TRUE(runtime::CreateRegisteredObject("TALAudioBuffer"));
}

}  // namespace
}  // namespace vx

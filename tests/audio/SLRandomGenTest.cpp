/*
 * Checks that the random generator's buffers are the uniform random entry run on from its seed,
 * along with its defaults, seed changes and range rules. The fixture links the generator's output
 * to a recording real sink that claims pump requests. Each MasterPump from the sink then yields
 * one buffer, which NextBuffer returns. Noise computes the expected values with the same entry and
 * a seed that it advances.
 */
#include <gtest/gtest.h>

#include <vector>

#include "StreamTesting.h"
#include "audio/SLRandomGen.h"
#include "vectormath/float/SignalGenerators.h"

namespace vx {
namespace {

using testing_audio::ItemsOf;
using testing_audio::RealSink;

// `count` values of the uniform entry from `*seed` on; the seed runs on.
std::vector<double> Noise(std::uint32_t* seed, double low, double high, std::int32_t count = 1024) {
  std::vector<double> values(count);
  // The entry writes the advanced state back through `seed`, so two calls give consecutive blocks.
  vm::ippsRandUniform_Direct_64f(values.data(), count, low, high, seed);
  return values;
}

class RandomGen : public testing::Test {
 protected:
  RandomGen() {
    generator->OutputPin().Connect(sink.Pin());
    sink.ClaimPumpRequests();
  }
  // The items of the buffer one master pump makes.
  std::vector<double> NextBuffer() {
    // Counting first checks that one pump brings exactly one buffer.
    const std::size_t before = sink.Buffers().size();
    sink.MasterPump();
    const std::vector<IPtr<TSLRealBuffer>> buffers = sink.Buffers();
    EXPECT_EQ(buffers.size(), before + 1);
    return ItemsOf(*buffers.back());
  }

  RealSink sink;
  runtime::ComponentPtr<TSLRandomGen> generator{runtime::NewComponent<TSLRandomGen>(nullptr)};
};

TEST_F(RandomGen, DefaultsMatchTheNoiseSourceOfTheMainWindow) {
  EXPECT_EQ(generator->Low(), -20000);
  EXPECT_EQ(generator->High(), 20000);
  EXPECT_EQ(generator->Seed(), 31192u);
  EXPECT_EQ(generator->SampleRate(), 100000);
  EXPECT_EQ(generator->BufferSize(), 1024);
}

TEST_F(RandomGen, EachStartRunsTheUniformEntryOnFromTheSeed) {
  std::uint32_t seed = 31192;
  const std::vector<double> first = Noise(&seed, -20000, 20000);
  const std::vector<double> second = Noise(&seed, -20000, 20000);
  generator->Start();
  EXPECT_EQ(NextBuffer(), first);
  EXPECT_EQ(NextBuffer(), second);  // the state runs on between buffers
  generator->Stop();
  // A restart begins again from the seed, so the first block repeats.
  generator->Start();
  EXPECT_EQ(NextBuffer(), first);
}

TEST_F(RandomGen, ANewSeedTakesEffectAtTheNextBuffer) {
  generator->Start();
  NextBuffer();
  generator->SetSeed(7);
  std::uint32_t seed = 7;
  EXPECT_EQ(NextBuffer(), Noise(&seed, -20000, 20000));
}

TEST_F(RandomGen, LowAndHighNeverCross) {
  // Raising Low above High pulls High up with it, and lowering High below Low pulls Low down.
  generator->SetLow(30000);
  EXPECT_EQ(generator->Low(), 30000);
  EXPECT_EQ(generator->High(), 30000);
  generator->SetHigh(-30000);
  EXPECT_EQ(generator->Low(), -30000);
  EXPECT_EQ(generator->High(), -30000);
  runtime::SetPublished(*generator, "High", "100");
  runtime::SetPublished(*generator, "Low", "-100");
  EXPECT_EQ(generator->Low(), -100);
  EXPECT_EQ(generator->High(), 100);
}

TEST_F(RandomGen, AnEmptyRangeGivesItsOneValue) {
  generator->SetLow(5);
  generator->SetHigh(5);
  generator->SetBufferSize(64);
  generator->Start();
  // With Low equal to High, every one of the 64 samples is that value.
  EXPECT_EQ(NextBuffer(), std::vector<double>(64, 5.0));
}

}  // namespace
}  // namespace vx

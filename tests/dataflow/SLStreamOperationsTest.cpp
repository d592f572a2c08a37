/*
 * Checks stream operation objects: the sample count a supplied-data operation takes from its
 * value, the two rates a sample-rate start sets, and the type relations and ids of the start,
 * pause and resume operations.
 */
#include <gtest/gtest.h>

#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"

namespace vx {
namespace {

TEST(SLStreamOperations, ASuppliedBufferCountsTheItemsOfASizedBufferAndOneOtherwise) {
  const IPtr<ISLData> buffer = TSLRealBuffer::CreateSize(1024);
  const auto supplied = Make<TOWSuppliedBufferOperation>(buffer);
  // A sized buffer of 1024 items gives 1024 samples, and the operation holds that very buffer.
  EXPECT_EQ(supplied->Samples, 1024);
  EXPECT_EQ(supplied->Value, buffer);  // shared, not copied

  const IPtr<ISLData> bare = Make<TSLData>();
  // Data with no size, or no data at all, counts as one sample.
  EXPECT_EQ(Make<TOWSuppliedBufferOperation>(bare)->Samples, 1);
  const auto empty = Make<TOWSuppliedBufferOperation>(nullptr);
  EXPECT_EQ(empty->Samples, 1);
  EXPECT_EQ(empty->Value, nullptr);

  // The typed operation counts one sample unless given a count, whatever the buffer's size.
  EXPECT_EQ(Make<TOWTypedSuppliedDataOperation>(buffer)->Samples, 1);
  EXPECT_EQ(Make<TOWTypedSuppliedDataOperation>(buffer, 7)->Samples, 7);
  EXPECT_TRUE(supplied->IsType<TOWSuppliedOperation>());
}

TEST(SLStreamOperations, ASampleRateStartSetsBothRates) {
  const auto start = Make<TOWStartSampleRateOperation>(44100.0);
  EXPECT_EQ(start->Rate, 44100.0);
  // One rate given, both fields set to it.
  EXPECT_EQ(start->SampleRate, 44100.0);
  EXPECT_EQ(Make<TOWStartSpectrumOperation>(8000.0)->Rate, 8000.0);
}

TEST(SLStreamOperations, SpectrumAndIntensityStartsAreSampleRateStarts) {
  const IOWNotifyOperation spectrum = Make<TOWStartSpectrumOperation>(44100.0);
  const IOWNotifyOperation intensity = Make<TOWStartIntensityOperation>(44100.0);
  const IOWNotifyOperation plain = Make<TOWStartSampleRateOperation>(44100.0);
  for (const IOWNotifyOperation& start : {spectrum, intensity}) {
    EXPECT_TRUE(start->IsType<TOWStartSampleRateOperation>());
    EXPECT_TRUE(start->IsType<TOWStartRateOperation>());
    EXPECT_TRUE(start->IsType<TOWStartOperation>());
  }
  EXPECT_FALSE(spectrum->IsType<TOWStartIntensityOperation>());
  EXPECT_FALSE(plain->IsType<TOWStartSpectrumOperation>());
  EXPECT_FALSE(Make<TOWSLPauseOperation>()->IsType<TOWSLResumeOperation>());
  // The intensity start gets a larger operation id than the spectrum start.
  EXPECT_GT(intensity->OperationID(), spectrum->OperationID());
}

}  // namespace
}  // namespace vx

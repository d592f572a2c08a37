// The time stamp that media buffers keep in their shared container: shared by
// every buffer on the container, carried into the copies made for writing.

#include <gtest/gtest.h>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/MLMediaBuffer.h"

namespace vx {
namespace {

// CreateUniversal gives a buffer on the same container, so the two see one time stamp. A fresh
// stamp is unavailable, with both times 0.
TEST(MediaBuffer, BuffersOnOneContainerShareTheTimeStamp) {
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(8000, 16, 1, 4);
  const IPtr<TALAudioBuffer> wrapped = TALAudioBuffer::CreateUniversal(buffer);
  EXPECT_FALSE(buffer->TimeStamp()->Available());
  EXPECT_EQ(buffer->TimeStamp()->BeginTime(), 0);
  EXPECT_EQ(buffer->TimeStamp()->EndTime(), 0);

  const IPtr<IMLTimeStamp> stamp = buffer->TimeStamp();
  stamp->SetAvailable(true);
  stamp->SetBeginTime(-5);
  // 1LL << 40 checks that the end time keeps more than 32 bits.
  stamp->SetEndTime(1LL << 40);
  EXPECT_TRUE(wrapped->TimeStamp()->Available());
  EXPECT_EQ(wrapped->TimeStamp()->BeginTime(), -5);
  EXPECT_EQ(wrapped->TimeStamp()->EndTime(), 1LL << 40);
  wrapped->TimeStamp()->SetEndTime(9);
  EXPECT_EQ(stamp->EndTime(), 9);
}

// CreateEx makes a second buffer on the same container. Write or Modify then moves the first
// buffer onto its own container, taking a copy of the stamp along.
TEST(MediaBuffer, AWriterTakesACopyOfTheTimeStampAlong) {
  for (const bool modify : {false, true}) {
    SCOPED_TRACE(modify ? "Modify" : "Write");
    const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(8000, 16, 1, 4);
    const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateEx(*buffer);
    const IPtr<IMLTimeStamp> stamp = buffer->TimeStamp();
    stamp->SetAvailable(true);
    stamp->SetBeginTime(3);
    stamp->SetEndTime(4);
    if (modify) {
      buffer->Modify();
    } else {
      buffer->Write();
    }
    // Both buffers must be on separate containers before the stamp is compared.
    ASSERT_NE(buffer->DataContainer(), sharer->DataContainer());
    EXPECT_TRUE(stamp->Available());
    EXPECT_EQ(stamp->BeginTime(), 3);
    stamp->SetEndTime(7);  // the copy is the writer's own
    EXPECT_EQ(sharer->TimeStamp()->EndTime(), 4);
  }
}

TEST(MediaBuffer, ATimeStampKeepsItsBufferAlive) {
  // The buffer is a temporary, yet the stamp still reads and writes after the statement ends.
  IPtr<IMLTimeStamp> stamp = TALAudioBuffer::CreateSize(8000, 8, 1, 1)->TimeStamp();
  stamp->SetBeginTime(11);
  EXPECT_EQ(stamp->BeginTime(), 11);
}

}  // namespace
}  // namespace vx

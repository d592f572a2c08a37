// Reads of one audio stream on several threads at once, as when a read given
// up on (a hung share) still runs beside the next reader's.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>

#include "platform/wavefile/AviFile.h"
#include "support/FailingSystemCalls.h"
#include "support/WaveFileWriter.h"

namespace vx::wavefile {
namespace {

using testing_support::Bytes;
using testing_support::FailingCalls;

// Two threads whose reads of one stream fail together, each for a reason of
// its own (the system fails the one's with EIO, the other's with ENXIO): each
// read answers with the reason of its own failure, never with the other's.
TEST(AviStreamThreads, ReadsThatFailTogetherEachTellTheirOwnReason) {
  testing_support::ScratchFolder folder;
  const std::string path =
      folder.Write("a.wav", testing_support::RiffWriter()
                                .Chunk("fmt ", testing_support::PlainRecord({}))
                                .Chunk("data", Bytes(4096 * 4, 0))
                                .File());
  IPtr<IAviFile> file;
  ASSERT_EQ(AviFileOpen(path, file), kOk);
  IPtr<IAviStream> stream;
  ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
  constexpr int kReads = 20000;
  std::atomic<int> otherReasons{0};
  const auto readFailing = [&](int error) {
    testing_support::RunWithFailingCalls(
        {.error = error, .preadFrom = 0, .preadTo = 0xFFFFFFFF}, [&] {
          std::uint8_t target[64];
          for (int i = 0; i < kReads; ++i) {
            const TStreamRead read = stream->Read(0, 16, target, sizeof target);
            if (read.result != kErrFileRead || read.error.code != error) ++otherReasons;
          }
        });
  };
  std::thread eio([&] { readFailing(EIO); });
  std::thread enxio([&] { readFailing(ENXIO); });
  eio.join();
  enxio.join();
  EXPECT_EQ(otherReasons, 0);
}

}  // namespace
}  // namespace vx::wavefile

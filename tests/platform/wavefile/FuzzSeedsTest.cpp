// The seed corpus of the WAV layer's fuzz target: one small file of each kind
// that the layer reads, written as real programs write them. Each must open
// and give its audio. With VX_FUZZ_SEEDS naming a folder the files are also
// copied there (scripts/test.sh does so before it runs the fuzzer).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/wavefile/AviFile.h"
#include "support/WaveFileWriter.h"

namespace vx::wavefile {
namespace {

using testing_support::Bytes;
using testing_support::ReadFileBytes;
using testing_support::ScratchFolder;

struct SndfileSeed {
  const char* name;
  int format;
  int channels;
};

const SndfileSeed kSndfileSeeds[] = {
    {"pcm-u8-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},
    {"pcm-16-stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
    {"pcm-24-stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2},
    {"pcm-32-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1},
    {"extensible-pcm-16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 3},
    {"ima-adpcm-mono", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1},
    {"ima-adpcm-stereo", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2},
    {"ms-adpcm-stereo", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2},
    {"gsm610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1},
    {"g721", SF_FORMAT_WAV | SF_FORMAT_G721_32, 1},
    {"nms-adpcm", SF_FORMAT_WAV | SF_FORMAT_NMS_ADPCM_32, 1},
    {"mu-law", SF_FORMAT_WAV | SF_FORMAT_ULAW, 2},
    {"a-law", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1},
    {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2},
    {"double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1},
    {"extensible-float", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2},
};

// Overwrites the 32-bit size at `at`.
Bytes WithSize(Bytes file, std::size_t at, std::uint32_t size) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return file;
}

TEST(FuzzSeeds, EveryKindOfFileOpensAndGivesItsAudio) {
  ScratchFolder folder;
  std::vector<std::string> seeds;
  for (const SndfileSeed& seed : kSndfileSeeds) {
    const std::string path = folder.File(std::string(seed.name) + ".wav");
    testing_support::WriteWithSndfile(path, seed.format, seed.channels, 8000,
                                      testing_support::TestSignal(600, seed.channels));
    seeds.push_back(path);
  }
  // As a tool writing to a pipe leaves its sizes, as a cut file ends, and with padding chunks.
  const Bytes pcm = ReadFileBytes(folder.File("pcm-16-stereo.wav"));
  const Bytes ima = ReadFileBytes(folder.File("ima-adpcm-mono.wav"));
  const std::size_t dataSize = pcm.size() - 600 * 4 - 4;  // the data chunk's size field
  seeds.push_back(folder.Write("pipe-7ffff000.wav",
                               WithSize(WithSize(pcm, 4, 0x7FFFF024), dataSize, 0x7FFFF000)));
  seeds.push_back(folder.Write("pipe-ffffffff.wav",
                               WithSize(WithSize(pcm, 4, 0xFFFFFFFF), dataSize, 0xFFFFFFFF)));
  seeds.push_back(folder.Write("cut-ima.wav", Bytes(ima.begin(), ima.end() - 300)));
  seeds.push_back(folder.Write(
      "many-chunks.wav",
      testing_support::ManyChunkFile(testing_support::PlainRecord({}), Bytes(400, 0x55), 2048)));

  const char* keep = std::getenv("VX_FUZZ_SEEDS");
  if (keep != nullptr) std::filesystem::create_directories(keep);
  for (const std::string& path : seeds) {
    SCOPED_TRACE(path);
    IPtr<IAviFile> file;
    ASSERT_EQ(AviFileOpen(path, file), kOk);
    IPtr<IAviStream> stream;
    ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
    Bytes block(stream->Info().dwSampleSize);
    const TStreamRead read =
        stream->Read(0, 1, block.data(), static_cast<std::int32_t>(block.size()));
    EXPECT_EQ(read.result, kOk);
    EXPECT_EQ(read.samples, 1);
    if (keep != nullptr) {
      std::filesystem::copy_file(
          path, std::filesystem::path(keep) / std::filesystem::path(path).filename(),
          std::filesystem::copy_options::overwrite_existing);
    }
  }
}

}  // namespace
}  // namespace vx::wavefile

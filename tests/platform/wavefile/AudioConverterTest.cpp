#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/wavefile/AudioConverter.h"
#include "platform/wavefile/AviFile.h"
#include "support/WaveFileWriter.h"

namespace vx::wavefile {
namespace {

using testing_support::Bytes;
using testing_support::FormatFields;
using testing_support::PlainRecord;
using testing_support::PutU16;
using testing_support::ReadWithSndfile;
using testing_support::ScratchFolder;
using testing_support::TestSignal;
using testing_support::WriteWithSndfile;
using Samples = std::vector<std::int16_t>;

struct Encoding {
  const char* name;
  int format;
  int channels;
  int rate;
};

const Encoding kEncodings[] = {
    {"mu-law mono", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000},
    {"A-law stereo", SF_FORMAT_WAV | SF_FORMAT_ALAW, 2, 8000},
    {"IMA ADPCM mono", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050},
    {"IMA ADPCM stereo", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 44100},
    {"MS ADPCM stereo", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 44100},
    {"GSM 6.10 mono", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000},
    {"float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000},
    {"double mono", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 44100},
    {"extensible float, 3 channels", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 3, 44100},
    {"extensible mu-law stereo", SF_FORMAT_WAVEX | SF_FORMAT_ULAW, 2, 8000},
};

// The audio stream of the WAV file at `path` and a converter for its format.
void OpenStreamAndConverter(const std::string& path, IPtr<IAviStream>& stream,
                            std::unique_ptr<TPcm16Converter>& converter) {
  IPtr<IAviFile> file;
  ASSERT_EQ(AviFileOpen(path, file), kOk);
  ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
  ASSERT_EQ(TPcm16Converter::Open(stream->Format(), converter), kOk);
}

// Reads the whole audio stream `blocksPerRead` stream samples at a time and
// converts each run as the player does (the first with start).
Samples DecodeInRuns(IAviStream& stream, TPcm16Converter& converter, int blocksPerRead) {
  const TStreamInfo info = stream.Info();
  Samples decoded;
  bool start = true;
  for (std::int64_t position = 0; position < info.dwLength;) {
    Bytes source(static_cast<std::size_t>(blocksPerRead) * info.dwSampleSize);
    std::int32_t bytes = 0, samples = 0;
    EXPECT_EQ(stream.Read(position, blocksPerRead, source.data(),
                          static_cast<std::int32_t>(source.size()), bytes, samples),
              kOk);
    if (samples == 0) break;
    position += samples;
    Bytes target(converter.TargetBytes(static_cast<std::uint64_t>(bytes)));
    std::uint32_t used = 0;
    EXPECT_EQ(converter.Convert(std::span(source).first(static_cast<std::size_t>(bytes)), target,
                                start, used),
              kOk);
    EXPECT_EQ(used, target.size());
    start = false;
    const std::size_t at = decoded.size();
    decoded.resize(at + used / 2);
    std::memcpy(decoded.data() + at, target.data(), used);
  }
  return decoded;
}

TEST(TPcm16Converter, DecodesAsLibsndfileDoes) {
  ScratchFolder folder;
  for (const Encoding& e : kEncodings) {
    SCOPED_TRACE(e.name);
    const std::string path = folder.File("encoded.wav");
    const int frames = 10007;  // a last block only partly used
    Samples signal = TestSignal(frames, e.channels);
    if ((e.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) signal[5] = 32767;  // full scale
    WriteWithSndfile(path, e.format, e.channels, e.rate, signal);
    const Samples oracle = ReadWithSndfile(path);

    IPtr<IAviStream> stream;
    std::unique_ptr<TPcm16Converter> converter;
    ASSERT_NO_FATAL_FAILURE(OpenStreamAndConverter(path, stream, converter));
    for (int blocksPerRead : {1, 3, 64}) {
      SCOPED_TRACE(blocksPerRead);
      const Samples decoded = DecodeInRuns(*stream, *converter, blocksPerRead);
      // Whole blocks decode to at least what the file's frame count says.
      ASSERT_GE(decoded.size(), oracle.size());
      EXPECT_TRUE(std::equal(oracle.begin(), oracle.end(), decoded.begin()));
      EXPECT_EQ(decoded.size(),
                std::size_t{stream->Info().dwLength} * converter->SamplesPerBlock() * e.channels);
    }
  }
}

TEST(TPcm16Converter, BlockSizesOfTheDecoders) {
  ScratchFolder folder;
  struct Case {
    int format, channels;
    std::uint32_t samplesPerBlock;
  } cases[] = {{SF_FORMAT_IMA_ADPCM, 1, 505},
               {SF_FORMAT_IMA_ADPCM, 2, 505},
               {SF_FORMAT_GSM610, 1, 320},
               {SF_FORMAT_ULAW, 2, 1},
               {SF_FORMAT_FLOAT, 2, 1}};
  for (const Case& c : cases) {
    const std::string path = folder.File("b.wav");
    WriteWithSndfile(path, SF_FORMAT_WAV | c.format, c.channels, 8000,
                     TestSignal(2000, c.channels));
    IPtr<IAviStream> stream;
    std::unique_ptr<TPcm16Converter> converter;
    ASSERT_NO_FATAL_FAILURE(OpenStreamAndConverter(path, stream, converter));
    EXPECT_EQ(converter->SamplesPerBlock(), c.samplesPerBlock);
    const std::uint32_t block = stream->Info().dwSampleSize;
    EXPECT_EQ(converter->TargetBytes(3 * block + block / 2),
              3 * c.samplesPerBlock * c.channels * 2);
  }
}

TEST(TPcm16Converter, RefusesWhatItCannotDecode) {
  std::unique_ptr<TPcm16Converter> converter;
  Bytes mp3 = PlainRecord({.tag = 0x55, .channels = 2, .blockAlign = 1, .bits = 0});
  PutU16(mp3, 0);
  EXPECT_EQ(TPcm16Converter::Open(mp3, converter), kErrUnsupported);
  Bytes unknown = PlainRecord({.tag = 0x1234, .channels = 1, .blockAlign = 20, .bits = 4});
  PutU16(unknown, 0);
  EXPECT_EQ(TPcm16Converter::Open(unknown, converter), kErrUnsupported);
  EXPECT_EQ(TPcm16Converter::Open(Bytes(17, 0), converter), kErrBadFormat);
  Bytes noChannels = PlainRecord({.tag = 7, .channels = 0, .blockAlign = 1, .bits = 8});
  PutU16(noChannels, 0);
  EXPECT_EQ(TPcm16Converter::Open(noChannels, converter), kErrBadFormat);
  EXPECT_EQ(converter, nullptr);
}

TEST(TPcm16Converter, TargetTooSmallAndPartBlocks) {
  Bytes ulaw = PlainRecord({.tag = 7, .channels = 1, .rate = 8000, .bits = 8});
  PutU16(ulaw, 0);
  std::unique_ptr<TPcm16Converter> converter;
  ASSERT_EQ(TPcm16Converter::Open(ulaw, converter), kOk);
  const Bytes source = {0xFF, 0x00, 0x80};
  Bytes target(5);
  std::uint32_t used = 99;
  EXPECT_EQ(converter->Convert(source, target, true, used), kErrBadParam);
  EXPECT_EQ(used, 0u);
  target.resize(6);
  ASSERT_EQ(converter->Convert(source, target, true, used), kOk);
  EXPECT_EQ(used, 6u);
  std::int16_t values[3];
  std::memcpy(values, target.data(), 6);
  EXPECT_EQ(values[0], 0);  // mu-law 0xFF is silence
  EXPECT_EQ(values[1], -32124);
  EXPECT_EQ(values[2], 32124);
}

TEST(TPcm16Converter, StartForgetsTheDecoderState) {
  ScratchFolder folder;
  const std::string path = folder.File("gsm.wav");
  WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000, TestSignal(3200, 1));
  IPtr<IAviStream> stream;
  std::unique_ptr<TPcm16Converter> converter;
  ASSERT_NO_FATAL_FAILURE(OpenStreamAndConverter(path, stream, converter));
  Bytes block(stream->Info().dwSampleSize);
  std::int32_t bytes = 0, samples = 0;
  ASSERT_EQ(
      stream->Read(4, 1, block.data(), static_cast<std::int32_t>(block.size()), bytes, samples),
      kOk);
  auto decode = [&](bool start) {
    Bytes target(converter->TargetBytes(block.size()));
    std::uint32_t used = 0;
    EXPECT_EQ(converter->Convert(block, target, start, used), kOk);
    return target;
  };
  const Bytes first = decode(true);
  const Bytes continued = decode(false);  // the filter memory of the first pass goes on
  const Bytes restarted = decode(true);
  EXPECT_EQ(restarted, first);
  EXPECT_NE(continued, first);
}

}  // namespace
}  // namespace vx::wavefile

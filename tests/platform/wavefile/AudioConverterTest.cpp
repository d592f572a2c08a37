/*
 * Tests TPcm16Converter, which turns a WAV file's audio stream into 16-bit PCM, against libsndfile
 * as the reference decoder. Files are written with libsndfile in many encodings and opened with
 * AviFileOpen. DecodeInRuns then decodes them the way a player would: whole stored blocks are read
 * a few at a time, and each run is converted with start on the first and last on the final one.
 * Other tests check the block arithmetic from BlocksPerStep, SamplesPerStep and TargetBytes, a
 * partial block, refusal of bad formats and arguments, and that start resets decoder memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// One encoding to round-trip: libsndfile format flags, channel count and sample rate.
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
    // Decoder blocks of 60 bytes in stored blocks of 64.
    {"G.721 mono", SF_FORMAT_WAV | SF_FORMAT_G721_32, 1, 8000},
    {"NMS ADPCM mono", SF_FORMAT_WAV | SF_FORMAT_NMS_ADPCM_32, 1, 8000},
    {"float stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000},
    {"double mono", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 44100},
    {"extensible float, 3 channels", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 3, 44100},
    {"extensible mu-law stereo", SF_FORMAT_WAVEX | SF_FORMAT_ULAW, 2, 8000},
};

// The audio stream of the WAV file at `path` and a converter for its format.
void OpenStreamAndConverter(const std::string& path, IPtr<IAviStream>& stream,
                            std::unique_ptr<TPcm16Converter>& converter) {
  IPtr<IAviFile> file;
  // ASSERT_* can only return from this void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop their own test when it fails.
  ASSERT_EQ(AviFileOpen(path, file), kOk);
  ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
  ASSERT_EQ(TPcm16Converter::Open(stream->Format(), converter), kOk);
}

// Reads the whole audio stream `blocksPerRead` stream samples at a time and
// converts each run as the player does (the first with start, the last as last).
Samples DecodeInRuns(IAviStream& stream, TPcm16Converter& converter, int blocksPerRead) {
  const TStreamInfo info = stream.Info();
  Samples decoded;
  bool start = true;
  // Position counts stream samples, which for these streams are stored blocks of dwSampleSize
  // bytes, up to dwLength.
  for (std::int64_t position = 0; position < info.dwLength;) {
    // Room for exactly blocksPerRead whole blocks, so a read never splits a block.
    Bytes source(static_cast<std::size_t>(blocksPerRead) * info.dwSampleSize);
    const TStreamRead read = stream.Read(position, blocksPerRead, source.data(),
                                         static_cast<std::int32_t>(source.size()));
    EXPECT_EQ(read.result, kOk);
    // Without this, a read that returns no samples before dwLength would loop forever.
    if (read.samples == 0) break;
    const std::int32_t bytes = read.bytes;
    position += read.samples;
    // The run that reaches the stream's length is the one the converter is told is last.
    const bool last = position >= info.dwLength;
    // The output size depends on both the byte count and the last flag, so the buffer is sized per
    // run.
    Bytes target(converter.TargetBytes(static_cast<std::uint64_t>(bytes), last));
    std::uint32_t used = 0;
    EXPECT_EQ(converter.Convert(std::span(source).first(static_cast<std::size_t>(bytes)), target,
                                start, last, used),
              kOk);
    // The converter must never report more output than the buffer it was given.
    EXPECT_LE(used, target.size());
    start = false;
    const std::size_t at = decoded.size();
    // Each 16-bit sample takes two bytes of used.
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
    // libsndfile's own decoding of the same file is the expected output.
    const Samples oracle = ReadWithSndfile(path);

    IPtr<IAviStream> stream;
    std::unique_ptr<TPcm16Converter> converter;
    ASSERT_NO_FATAL_FAILURE(OpenStreamAndConverter(path, stream, converter));
    // Reading 1, 3 and 64 blocks at a time makes the converter carry its state across many or few
    // Convert calls. Every run length must give the same samples.
    for (int blocksPerRead : {1, 3, 64}) {
      SCOPED_TRACE(blocksPerRead);
      // Every frame that libsndfile decodes from the file, and no other.
      EXPECT_EQ(DecodeInRuns(*stream, *converter, blocksPerRead), oracle);
    }
  }
}

TEST(TPcm16Converter, FloatAtFullScaleIsFullScale) {
  ScratchFolder folder;
  for (int format : {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE}) {
    SCOPED_TRACE(format == SF_FORMAT_FLOAT ? "float" : "double");
    const std::string path = folder.File("tone.wav");
    // 1 kHz at 48 kHz: the crests fall on samples, at +1.0 and -1.0.
    testing_support::WriteFloatsWithSndfile(path, SF_FORMAT_WAV | format, 2, 48000,
                                            testing_support::FullScaleTone(4800, 2, 48000, 1000));
    IPtr<IAviStream> stream;
    std::unique_ptr<TPcm16Converter> converter;
    ASSERT_NO_FATAL_FAILURE(OpenStreamAndConverter(path, stream, converter));
    const Samples decoded = DecodeInRuns(*stream, *converter, 100);
    // 4800 frames × 2 channels = 9600 samples.
    ASSERT_EQ(decoded.size(), 9600u);
    // Crests at +1.0 and -1.0 must reach both ends of the 16-bit range exactly.
    EXPECT_EQ(*std::max_element(decoded.begin(), decoded.end()), 32767);
    EXPECT_EQ(*std::min_element(decoded.begin(), decoded.end()), -32768);
    double power = 0;
    for (std::int16_t s : decoded) power += static_cast<double>(s) * s;
    // A full-scale sine has RMS 32768 / √2 ≈ 23170.5. A tolerance of 2 allows for rounding and the
    // asymmetric 16-bit range.
    EXPECT_NEAR(std::sqrt(power / decoded.size()), 32768 / std::sqrt(2.0), 2.0);
    // libsndfile's own conversion rounds down where this one rounds to nearest.
    const Samples oracle = ReadWithSndfile(path);
    ASSERT_EQ(oracle.size(), decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      // Each sample may exceed libsndfile's by 0 or 1 but never fall below it.
      ASSERT_LE(decoded[i] - oracle[i], 1) << i;
      ASSERT_GE(decoded[i] - oracle[i], 0) << i;
    }
  }
}

TEST(TPcm16Converter, BlockSizesOfTheDecoders) {
  ScratchFolder folder;
  struct Case {
    const char* name;
    int format, channels;
    std::uint64_t blocksPerStep, samplesPerStep;
    std::uint64_t framesOf3AndAHalfBlocks;  // at most, in one call
  } cases[] = {{"IMA ADPCM mono", SF_FORMAT_IMA_ADPCM, 1, 1, 505, 3 * 505},
               {"IMA ADPCM stereo", SF_FORMAT_IMA_ADPCM, 2, 1, 505, 3 * 505},
               {"GSM 6.10", SF_FORMAT_GSM610, 1, 1, 320, 3 * 320},
               {"mu-law stereo", SF_FORMAT_ULAW, 2, 1, 1, 3},
               {"float stereo", SF_FORMAT_FLOAT, 2, 1, 1, 3},
               // 60-byte decoder blocks of 120 frames in stored blocks of 64 bytes:
               // 15 stored blocks hold 16 decoder blocks whole; 3 stored blocks
               // and a decoder block begun before give at most 4.
               {"G.721", SF_FORMAT_G721_32, 1, 15, 1920, 4 * 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("b.wav");
    WriteWithSndfile(path, SF_FORMAT_WAV | c.format, c.channels, 8000,
                     TestSignal(2000, c.channels));
    IPtr<IAviStream> stream;
    std::unique_ptr<TPcm16Converter> converter;
    ASSERT_NO_FATAL_FAILURE(OpenStreamAndConverter(path, stream, converter));
    // One step is BlocksPerStep stored blocks decoding to SamplesPerStep frames. For G.721, 15
    // blocks give 16 × 120 = 1920 frames.
    EXPECT_EQ(converter->BlocksPerStep(), c.blocksPerStep);
    EXPECT_EQ(converter->SamplesPerStep(), c.samplesPerStep);
    const std::uint32_t block = stream->Info().dwSampleSize;
    // 3.5 blocks are passed without the last flag, so only whole blocks count. Float stereo, for
    // example, has 8-byte blocks: 28 bytes give 3 frames × 2 channels × 2 bytes = 12.
    EXPECT_EQ(converter->TargetBytes(3 * block + block / 2),
              c.framesOf3AndAHalfBlocks * c.channels * 2);
  }
}

TEST(TPcm16Converter, APartBlockWaitsUntilItIsWhole) {
  ScratchFolder folder;
  const std::string path = folder.File("ima.wav");
  WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 44100, TestSignal(5000, 2));
  IPtr<IAviStream> stream;
  std::unique_ptr<TPcm16Converter> converter;
  ASSERT_NO_FATAL_FAILURE(OpenStreamAndConverter(path, stream, converter));
  // For IMA ADPCM, one stream sample is one stored block.
  const std::size_t block = stream->Info().dwSampleSize;
  Bytes blocks(2 * block);
  const TStreamRead read =
      stream->Read(0, 2, blocks.data(), static_cast<std::int32_t>(blocks.size()));
  ASSERT_EQ(read.result, kOk);
  ASSERT_EQ(read.samples, 2);
  auto convert = [&](std::span<const std::uint8_t> source, bool start) {
    Bytes target(converter->TargetBytes(source.size()));
    std::uint32_t used = 0;
    EXPECT_EQ(converter->Convert(source, target, start, false, used), kOk);
    target.resize(used);
    return target;
  };
  const Bytes whole = convert(blocks, true);
  // 2 blocks × SamplesPerStep frames × 4 bytes (2 channels × 2 bytes).
  ASSERT_EQ(whole.size(), 2 * converter->SamplesPerStep() * 4);
  // Block 0 and half of block 1, then block 1 again as the player reads on.
  Bytes pieces = convert(std::span(blocks).first(block + block / 2), true);
  // Start is false here, so block 1 is decoded with the state left by block 0. The half block in
  // the first call must have produced no output.
  const Bytes rest = convert(std::span(blocks).subspan(block), false);
  pieces.insert(pieces.end(), rest.begin(), rest.end());
  EXPECT_EQ(pieces, whole);
}

TEST(TPcm16Converter, RefusesWhatItCannotDecode) {
  std::unique_ptr<TPcm16Converter> converter;
  // A plain record with a tag the converter does not decode, followed by cbSize 0.
  Bytes mp3 = PlainRecord({.tag = 0x55, .channels = 2, .blockAlign = 1, .bits = 0});
  PutU16(mp3, 0);
  EXPECT_EQ(TPcm16Converter::Open(mp3, converter), kErrUnsupported);
  Bytes unknown = PlainRecord({.tag = 0x1234, .channels = 1, .blockAlign = 20, .bits = 4});
  PutU16(unknown, 0);
  EXPECT_EQ(TPcm16Converter::Open(unknown, converter), kErrUnsupported);
  // 17 bytes is too short for the plain header, so this is a bad format rather than an unsupported
  // one.
  EXPECT_EQ(TPcm16Converter::Open(Bytes(17, 0), converter), kErrBadFormat);
  // The same tag that TargetTooSmallAndPartBlocks opens as mu-law: a supported tag with zero
  // channels is still a bad format.
  Bytes noChannels = PlainRecord({.tag = 7, .channels = 0, .blockAlign = 1, .bits = 8});
  PutU16(noChannels, 0);
  EXPECT_EQ(TPcm16Converter::Open(noChannels, converter), kErrBadFormat);
  // After every failed Open, the converter is left null.
  EXPECT_EQ(converter, nullptr);
}

TEST(TPcm16Converter, TargetTooSmallAndPartBlocks) {
  Bytes ulaw = PlainRecord({.tag = 7, .channels = 1, .rate = 8000, .bits = 8});
  PutU16(ulaw, 0);
  std::unique_ptr<TPcm16Converter> converter;
  ASSERT_EQ(TPcm16Converter::Open(ulaw, converter), kOk);
  // 3 one-byte mono samples need 3 × 2 = 6 bytes of output.
  const Bytes source = {0xFF, 0x00, 0x80};
  Bytes target(5);
  std::uint32_t used = 99;
  // One byte short: the call is refused and used is reset to 0, not left at 99.
  EXPECT_EQ(converter->Convert(source, target, true, false, used), kErrBadParam);
  EXPECT_EQ(used, 0u);
  target.resize(6);
  ASSERT_EQ(converter->Convert(source, target, true, false, used), kOk);
  EXPECT_EQ(used, 6u);
  std::int16_t values[3];
  std::memcpy(values, target.data(), 6);
  EXPECT_EQ(values[0], 0);  // mu-law 0xFF is silence
  // 0x00 and 0x80 are expected to decode to opposite values of equal size.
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
  // Block 4 is read, so decoding starts in the middle of the stream.
  ASSERT_EQ(stream->Read(4, 1, block.data(), static_cast<std::int32_t>(block.size())).result, kOk);
  auto decode = [&](bool start) {
    Bytes target(converter->TargetBytes(block.size()));
    std::uint32_t used = 0;
    EXPECT_EQ(converter->Convert(block, target, start, false, used), kOk);
    return target;
  };
  const Bytes first = decode(true);
  const Bytes continued = decode(false);  // the filter memory of the first pass goes on
  const Bytes restarted = decode(true);
  // With start, the filter memory is cleared, so the same block decodes exactly as on the first
  // pass.
  EXPECT_EQ(restarted, first);
  EXPECT_NE(continued, first);
}

}  // namespace
}  // namespace vx::wavefile

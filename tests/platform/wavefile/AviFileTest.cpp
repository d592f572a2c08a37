/*
 * Tests AviFileOpen and the IAviFile and IAviStream it returns for WAV files. They cover which
 * malformed RIFF layouts are refused and which odd ones still open, and how failures in open and
 * read carry the system's errno and message. They also check that PCM and encoded data read in
 * whole frames or blocks, and how a stream behaves when its file is cut, shrunk, saved over or
 * rewritten while open. Files are built byte by byte with RiffWriter in a ScratchFolder, and
 * failures are injected with RunWithFailingCalls over pread byte ranges. SampleToTime and
 * TimeToSample are checked last.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/wavefile/AviFile.h"
#include "support/FailingDescriptor.h"
#include "support/FailingSystemCalls.h"
#include "support/WaveFileWriter.h"

namespace vx::wavefile {
namespace {

using testing_support::Bytes;
using testing_support::ExtensibleRecord;
using testing_support::FormatFields;
using testing_support::kFloatGuid;
using testing_support::PlainRecord;
using testing_support::PutU16;
using testing_support::RiffWriter;
using testing_support::ScratchFolder;

// A seeded mt19937 makes the contents repeatable. Each byte keeps the low 8 bits of one draw.
Bytes RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// a is taken by value so it can be extended and returned.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A plain record with cbSize and `extra` bytes after it.
Bytes RecordWithExtra(const FormatFields& fields, std::uint16_t cbSize, std::size_t extra) {
  Bytes record = PlainRecord(fields);
  PutU16(record, cbSize);
  // The extra bytes are zero and do not depend on cbSize, so the two can disagree on purpose.
  record.resize(record.size() + extra, 0);
  return record;
}

// Default fields. The tests below expect these to mean 2 channels at 44100 Hz with 4-byte frames.
const FormatFields kStereo16{};
// 16 bytes: four frames of 4 bytes.
const Bytes kFourFrames(16, 0x11);

Bytes PcmFile(const Bytes& record, const Bytes& data = kFourFrames) {
  return RiffWriter().Chunk("fmt ", record).Chunk("data", data).File();
}

struct OpenCase {
  const char* name;
  Bytes file;
  TResult open;          // what AviFileOpen answers
  // Only checked when the open succeeds.
  TResult stream = kOk;  // then what asking for the audio stream answers
};

std::vector<OpenCase> MalformedAndOddFiles() {
  const Bytes good = PcmFile(PlainRecord(kStereo16));
  // The form size covers the 3 trailing bytes, so a chunk header is cut inside the form, and the
  // file is refused.
  Bytes cutHeader = RiffWriter()
                        .Chunk("fmt ", PlainRecord(kStereo16))
                        .Chunk("data", kFourFrames)
                        .Raw({'J', 'U', 'N'})
                        .File();
  // The form size is 4 for WAVE, plus both chunks, plus 8 for a whole next header. The form
  // therefore claims more than the file holds, ends with the file, and opens.
  Bytes cutShortHeader = RiffWriter()
                             .Chunk("fmt ", PlainRecord(kStereo16))
                             .Chunk("data", kFourFrames)
                             .Raw({'J', 'U', 'N'})
                             .File(4 + 8 + 16 + 8 + 16 + 8);
  Bytes formBeyondFile = good;
  // Byte 4 is the low byte of the little-endian form size, so the form now claims one byte past
  // the file.
  formBeyondFile[4] += 1;
  Bytes truncatedData = good;
  truncatedData.resize(truncatedData.size() - 3);
  // The form size counts the odd 3-byte data chunk without its pad, and pop_back drops the pad
  // byte from the file.
  Bytes oddLastChunkWithoutPad =
      RiffWriter()
          .Chunk("fmt ", PlainRecord(FormatFields{.channels = 1, .bits = 8}))
          .Chunk("data", {1, 2, 3})
          .File(4 + 8 + 16 + 8 + 3);
  oddLastChunkWithoutPad.pop_back();
  FormatFields ima{
      .tag = 0x11, .channels = 1, .rate = 8000, .avgBytes = 4055, .blockAlign = 256, .bits = 4};
  // Refused cases come first; the ones after the inline comment open, some then finding no audio
  // stream.
  return {
      {"empty file", {}, kErrBadFormat},
      {"shorter than the form header", Bytes(good.begin(), good.begin() + 11), kErrBadFormat},
      {"not RIFF", Concat({'R', 'I', 'F', 'X'}, Bytes(good.begin() + 4, good.end())),
       kErrBadFormat},
      {"form other than WAVE", RiffWriter().Chunk("fmt ", PlainRecord(kStereo16)).File(-1, "AVI "),
       kErrBadFormat},
      {"form size below its own type", RiffWriter().File(2), kErrBadFormat},
      {"chunk header cut", cutHeader, kErrBadFormat},
      {"format record of 14 bytes", PcmFile(Bytes(14, 1)), kErrBadFormat},
      {"zero channels", PcmFile(PlainRecord({.channels = 0, .blockAlign = 4})), kErrBadFormat},
      {"zero sample rate", PcmFile(PlainRecord({.rate = 0})), kErrBadFormat},
      {"zero block align", PcmFile(PlainRecord({.blockAlign = 0})), kErrBadFormat},
      {"block align not channels x container", PcmFile(PlainRecord({.blockAlign = 3})),
       kErrBadFormat},
      {"zero bits", PcmFile(PlainRecord({.blockAlign = 2, .bits = 0})), kErrBadFormat},
      {"64-bit integer samples", PcmFile(PlainRecord({.blockAlign = 16, .bits = 64})),
       kErrBadFormat},
      {"bytes per second beyond 32 bits", PcmFile(PlainRecord({.rate = 0x40000000})),
       kErrBadFormat},
      {"absurd sample rate 2^32-1", PcmFile(PlainRecord({.channels = 1, .rate = 0xFFFFFFFF})),
       kErrBadFormat},
      {"extensible record of 30 bytes", PcmFile(RecordWithExtra({.tag = 0xFFFE}, 22, 12)),
       kErrBadFormat},
      {"extensible with cbSize 10", PcmFile(RecordWithExtra({.tag = 0xFFFE}, 10, 10)),
       kErrBadFormat},
      {"extensible with zero valid bits", PcmFile(ExtensibleRecord(kStereo16, 0, 3)),
       kErrBadFormat},
      {"extensible with valid bits beyond the container",
       PcmFile(ExtensibleRecord(kStereo16, 20, 3)), kErrBadFormat},
      {"ADPCM with cbSize beyond the chunk", PcmFile(RecordWithExtra(ima, 8, 2)), kErrBadFormat},
      {"ADPCM with zero bytes per second",
       PcmFile(RecordWithExtra(
           {.tag = 0x11, .channels = 1, .rate = 8000, .avgBytes = 0, .blockAlign = 256, .bits = 4},
           0, 0)),
       kErrBadFormat},
      // What opens. A form or chunk that runs past the end of the file, as a
      // file cut short or written to a pipe has it, ends with the file.
      {"form size beyond the file", formBeyondFile, kOk},
      {"data chunk cut short", truncatedData, kOk},
      {"chunk size that overflows",
       RiffWriter()
           .Chunk("fmt ", PlainRecord(kStereo16))
           .ChunkSized("data", 0xFFFFFFFF, kFourFrames)
           .File(),
       kOk},
      {"chunk size one below overflow", RiffWriter().ChunkSized("LIST", 0xFFFFFFF8, {}).File(), kOk,
       kErrNoData},
      {"chunk header cut by the end of a file cut short", cutShortHeader, kOk},
      {"no data chunk", RiffWriter().Chunk("fmt ", PlainRecord(kStereo16)).File(), kOk, kErrNoData},
      {"no format chunk", RiffWriter().Chunk("data", kFourFrames).File(), kOk, kErrNoData},
      {"well formed", good, kOk},
      {"chunks before the format and after the data",
       RiffWriter()
           .Chunk("JUNK", Bytes(7, 0))
           .Chunk("fmt ", PlainRecord(kStereo16))
           .Chunk("data", kFourFrames)
           .Chunk("LIST", Bytes(5, 'x'))
           .File(),
       kOk},
      {"odd last chunk without its pad byte", oddLastChunkWithoutPad, kOk},
      {"form ending one pad byte after its last chunk",
       RiffWriter()
           .Chunk("fmt ", PlainRecord(kStereo16))
           .Chunk("data", kFourFrames)
           .Raw({0})
           .File(),
       kOk},
      {"form shorter than the file", Concat(good, Bytes(100, 0xEE)), kOk},
      {"plain PCM with a stray cbSize", PcmFile(RecordWithExtra(kStereo16, 0xFFFF, 0)), kOk},
      {"12-bit PCM in 16-bit containers", PcmFile(PlainRecord({.bits = 12})), kOk},
      {"ADPCM", PcmFile(RecordWithExtra(ima, 2, 2)), kOk},
      {"extensible float", PcmFile(ExtensibleRecord({.bits = 32}, 32, 3, kFloatGuid)), kOk},
  };
}

TEST(AviFileOpen, MalformedFilesAreRefusedAndOddOnesOpen) {
  ScratchFolder folder;
  for (const OpenCase& c : MalformedAndOddFiles()) {
    SCOPED_TRACE(c.name);
    IPtr<IAviFile> file;
    EXPECT_EQ(AviFileOpen(folder.Write("case.wav", c.file), file), c.open);
    // A file is handed out exactly when the open succeeds.
    EXPECT_EQ(file == nullptr, c.open != kOk);
    if (!file) continue;
    IPtr<IAviStream> stream;
    EXPECT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), c.stream);
    EXPECT_EQ(stream == nullptr, c.stream != kOk);
  }
}

TEST(AviFileOpen, FilesThatCannotBeOpened) {
  ScratchFolder folder;
  IPtr<IAviFile> file;
  EXPECT_EQ(AviFileOpen(folder.File("missing.wav"), file), kErrFileOpen);
  EXPECT_EQ(AviFileOpen(folder.File(""), file), kErrFileOpen);  // the folder itself
  // A failed open leaves the file null.
  EXPECT_EQ(file, nullptr);
}

TEST(AviFile, HasOneAudioStreamAndNoText) {
  ScratchFolder folder;
  IPtr<IAviFile> file;
  ASSERT_EQ(AviFileOpen(folder.Write("a.wav", PcmFile(PlainRecord(kStereo16))), file), kOk);
  IPtr<IAviStream> stream;
  EXPECT_EQ(file->GetStream(TStreamKind::kText, 0, stream), kErrNoData);
  EXPECT_EQ(file->GetStream(TStreamKind::kAudio, 1, stream), kErrNoData);
  // Failed GetStream calls leave the stream null.
  EXPECT_EQ(stream, nullptr);
  ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
  file = nullptr;  // the stream keeps the file open
  std::uint8_t target[16];
  // 4 samples of 4 bytes fill the 16-byte target.
  const TStreamRead read = stream->Read(0, 4, target, sizeof target);
  EXPECT_EQ(read.result, kOk);
  EXPECT_EQ(read.samples, 4);
}

// An open that fails tells the system's reason, from the open(2) that failed
// or from the read of a header that failed, through the file layer's own
// calls: a name that cannot be resolved, a name removed since it was chosen,
// a file the system cannot open, and the reads of the form header, of the
// chunk headers and of the format record.
TEST(AviFileOpen, AnOpenThatFailsTellsTheSystemsReason) {
  using testing_support::FailingCalls;
  ScratchFolder folder;
  // The form header at 0, the chunk headers at 12 ("fmt ") and 36 ("data"),
  // the format record at 20.
  const std::string path = folder.Write("a.wav", PcmFile(PlainRecord(kStereo16)));
  const std::string loop = folder.File("loop.wav");
  // A link naming itself makes the open fail with ELOOP.
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  struct Case {
    const char* name;
    std::string path;
    FailingCalls calls;
    TResult result;
    int error;
  };
  // Each pread range starts at the offset of one header, so that read fails with the given errno.
  const Case cases[] = {
      {"a link to itself", loop, {}, kErrFileOpen, ELOOP},
      {"a name removed", folder.File("removed.wav"), {}, kErrFileOpen, ENOENT},
      {"open(2) fails", path, {.error = EIO, .openat = true}, kErrFileOpen, EIO},
      {"the form header", path, {.error = EIO, .preadFrom = 0, .preadTo = 1}, kErrFileRead, EIO},
      {"the first chunk header",
       path,
       {.error = ENXIO, .preadFrom = 12, .preadTo = 13},
       kErrFileRead,
       ENXIO},
      {"the data's chunk header",
       path,
       {.error = EIO, .preadFrom = 36, .preadTo = 37},
       kErrFileRead,
       EIO},
      {"the format record",
       path,
       {.error = ENXIO, .preadFrom = 20, .preadTo = 21},
       kErrFileRead,
       ENXIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPtr<IAviFile> file;
    TReadError error;
    TResult result = kOk;
    testing_support::RunWithFailingCalls(c.calls,
                                         [&] { result = AviFileOpen(c.path, file, error); });
    EXPECT_EQ(result, c.result);
    // No file is handed out after any of these failures.
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(error.code, c.error);
    // The text must equal the standard message for the errno.
    EXPECT_EQ(error.text, std::generic_category().message(c.error));
  }
}

// A bad spot in the audio data is no fault of the file's headers: the file
// opens, the data before the spot reads, and the read of the spot fails with
// the system's reason (a 1000 Hz mono 8-bit file, 10 s in: the data of its
// first 10 s are fewer bytes than the pieces a walk of the chunks may read).
TEST(AviFile, ABadSpotInTheDataFailsOnlyTheReadsOfIt) {
  ScratchFolder folder;
  // 12 bytes of form header + 8 + 16 for the fmt chunk + 8 for the data chunk header.
  constexpr std::uint32_t kDataOffset = 44;
  // 10 s × 1000 frames/s × 1 byte per frame = 10000 bytes.
  constexpr std::int32_t kSpot = 10 * 1000;
  const Bytes data = RandomBytes(30 * 1000, 4);
  const std::string path =
      folder.Write("low.wav", PcmFile(PlainRecord({.channels = 1, .rate = 1000, .bits = 8}), data));
  // Every pread touching data from the spot to its end fails. Data before the spot and all the
  // headers read normally.
  const testing_support::FailingCalls spot{
      .error = EIO, .preadFrom = kDataOffset + kSpot, .preadTo = kDataOffset + 30 * 1000};
  testing_support::RunWithFailingCalls(spot, [&] {
    IPtr<IAviFile> file;
    ASSERT_EQ(AviFileOpen(path, file), kOk);
    IPtr<IAviStream> stream;
    ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
    Bytes target(kSpot);
    const TStreamRead before = stream->Read(0, kSpot, target.data(), kSpot);
    EXPECT_EQ(before.result, kOk);
    EXPECT_EQ(before.samples, kSpot);
    EXPECT_EQ(target, Bytes(data.begin(), data.begin() + kSpot));
    // The failing read returns no samples, not the part before an error.
    const TStreamRead at = stream->Read(kSpot, 1000, target.data(), kSpot);
    EXPECT_EQ(at.result, kErrFileRead);
    EXPECT_EQ(at.samples, 0);
    EXPECT_EQ(at.error.code, EIO);
    EXPECT_EQ(at.error.text, "Input/output error");
  });
}

// A read that fails keeps the system's reason from the descriptor up to the
// stream's answer, where the player takes its words from.
TEST(AviFile, AReadThatFailsTellsTheSystemsReason) {
  ScratchFolder folder;
  const std::string path = folder.Write("a.wav", PcmFile(PlainRecord(kStereo16)));
  IPtr<IAviFile> file;
  ASSERT_EQ(AviFileOpen(path, file), kOk);
  IPtr<IAviStream> stream;
  ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
  // From here on, the stream's reads are expected to fail with EISDIR.
  ASSERT_TRUE(testing_support::MakeReadsFail(path, folder.File("")));
  std::uint8_t target[16];
  const TStreamRead read = stream->Read(0, 4, target, sizeof target);
  EXPECT_EQ(read.result, kErrFileRead);
  EXPECT_EQ(read.samples, 0);
  EXPECT_EQ(read.error.code, EISDIR);
  EXPECT_EQ(read.error.text, "Is a directory");
}

struct PcmCase {
  std::uint16_t channels;
  std::uint16_t bits;       // container bits
  std::uint16_t validBits;  // 0: a plain record
  std::uint32_t rate;
};

TEST(AviStream, ReadsPcmAsStoredInPieces) {
  ScratchFolder folder;
  // Covers plain and extensible records, odd channel counts, 12-bit samples in 16-bit containers,
  // and valid bits below the container.
  const PcmCase cases[] = {{1, 8, 0, 8000},    {2, 8, 0, 11025},   {1, 16, 0, 22050},
                           {2, 16, 0, 44100},  {6, 16, 0, 48000},  {2, 24, 0, 96000},
                           {1, 32, 0, 192000}, {2, 12, 0, 44100},  {2, 16, 16, 44100},
                           {4, 24, 20, 48000}, {2, 32, 24, 44100}, {8, 32, 32, 384000}};
  unsigned seed = 1;
  for (const PcmCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.channels << " channels, " << c.bits << "/" << c.validBits << " bits");
    const FormatFields fields{.channels = c.channels, .rate = c.rate, .bits = c.bits};
    const Bytes record =
        c.validBits == 0 ? PlainRecord(fields) : ExtensibleRecord(fields, c.validBits, 0x3F);
    // Container bytes round up, so 2 channels of 12 bits give 2 × 2 = 4.
    const std::uint32_t blockAlign = c.channels * ((c.bits + 7u) / 8u);
    const std::uint32_t frames = 1001;
    const Bytes data =
        RandomBytes(frames * blockAlign + blockAlign / 2, seed++);  // a cut frame last
    IPtr<IAviFile> file;
    ASSERT_EQ(AviFileOpen(folder.Write("pcm.wav", PcmFile(record, data)), file), kOk);
    IPtr<IAviStream> stream;
    ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);

    const TStreamInfo info = stream->Info();
    EXPECT_EQ(info.kind, TStreamKind::kAudio);
    EXPECT_EQ(info.dwScale, blockAlign);
    // rate / scale gives frames per second, e.g. 44100 × 4 / 4.
    EXPECT_EQ(info.dwRate, c.rate * blockAlign);
    EXPECT_EQ(info.dwStart, 0u);
    EXPECT_EQ(info.dwLength, frames);
    EXPECT_EQ(info.dwSampleSize, blockAlign);
    const auto format = stream->Format();
    // A plain record comes back as 18 bytes, with cbSize; an extensible one as 40.
    ASSERT_EQ(format.size(), c.validBits == 0 ? 18u : 40u);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 16, format.begin()));

    Bytes read;
    for (std::int64_t position = 0;;) {
      // Room for 7 frames and a byte while 9 samples are asked for: the target, not the count,
      // limits each read to 7 whole frames.
      Bytes piece(7 * blockAlign + 1);
      const TStreamRead got =
          stream->Read(position, 9, piece.data(), static_cast<std::int32_t>(piece.size()));
      ASSERT_EQ(got.result, kOk);
      if (got.samples == 0) break;
      EXPECT_EQ(got.bytes, got.samples * static_cast<std::int32_t>(blockAlign));
      read.insert(read.end(), piece.begin(), piece.begin() + got.bytes);
      position += got.samples;
    }
    // All whole frames in order, without the cut half frame.
    EXPECT_EQ(read, Bytes(data.begin(), data.begin() + frames * blockAlign));
  }
}

TEST(AviStream, ReadArgumentsAndLimits) {
  ScratchFolder folder;
  IPtr<IAviFile> file;
  ASSERT_EQ(
      AviFileOpen(folder.Write("a.wav", PcmFile(PlainRecord(kStereo16), RandomBytes(40, 3))), file),
      kOk);
  IPtr<IAviStream> stream;
  ASSERT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
  std::uint8_t target[64];
  struct Case {
    std::int64_t start;
    std::int32_t samples;
    bool target;
    std::int32_t targetBytes;
    TResult result;
    std::int32_t samplesRead;
    std::int32_t bytesRead;
  };
  // Negative arguments are bad parameters, and a target smaller than one frame is too small.
  // Reading at or past the end gives 0 samples with kOk. A null target with 0 bytes reports the
  // sizes: from 3, 7 of the 10 frames, 28 bytes.
  const Case cases[] = {
      {-1, 1, true, 64, kErrBadParam, 0, 0}, {0, -1, true, 64, kErrBadParam, 0, 0},
      {0, 1, true, -1, kErrBadParam, 0, 0},  {0, 1, true, 3, kErrBufferTooSmall, 0, 0},
      {10, 5, true, 64, kOk, 0, 0},    // the end
      {8, 5, true, 64, kOk, 2, 8},     // the last two
      {3, 100, false, 0, kOk, 7, 28},  // a size query
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << ", " << c.samples << " samples");
    const TStreamRead read =
        stream->Read(c.start, c.samples, c.target ? target : nullptr, c.targetBytes);
    EXPECT_EQ(read.result, c.result);
    EXPECT_EQ(read.samples, c.samplesRead);
    EXPECT_EQ(read.bytes, c.bytesRead);
  }
}

// The audio stream of `bytes` written to a file in `folder`.
IPtr<IAviStream> OpenStream(const ScratchFolder& folder, const Bytes& bytes,
                            const std::string& name = "case.wav") {
  IPtr<IAviFile> file;
  IPtr<IAviStream> stream;
  EXPECT_EQ(AviFileOpen(folder.Write(name, bytes), file), kOk);
  // Returns null, after a failed expectation, when the open or GetStream fails.
  if (file) {
    EXPECT_EQ(file->GetStream(TStreamKind::kAudio, 0, stream), kOk);
  }
  return stream;
}

// Reads the whole stream 300 samples at a time.
Bytes ReadAll(IAviStream& stream) {
  Bytes read;
  for (std::int64_t position = 0;;) {
    // Room for 300 whole samples.
    Bytes piece(300 * stream.Info().dwSampleSize);
    const TStreamRead got =
        stream.Read(position, 300, piece.data(), static_cast<std::int32_t>(piece.size()));
    EXPECT_EQ(got.result, kOk);
    // A read of zero samples marks the end of the stream.
    if (got.samples == 0) return read;
    read.insert(read.end(), piece.begin(), piece.begin() + got.bytes);
    position += got.samples;
  }
}

TEST(AviStream, PlaceholderSizesAndCutFilesReadToTheEndInWholeFrames) {
  ScratchFolder folder;
  const Bytes data = RandomBytes(1000 * 4 + 2, 9);  // a cut frame last, no pad byte
  const Bytes record = PlainRecord(kStereo16);
  const auto file = [&](std::uint32_t formSize, std::uint32_t dataSize) {
    return RiffWriter().Chunk("fmt ", record).ChunkSized("data", dataSize, data).File(formSize);
  };
  // 4 for WAVE + the fmt chunk + the data chunk; 4002 data bytes need no pad.
  const std::uint32_t form = static_cast<std::uint32_t>(4 + 8 + record.size() + 8 + data.size());
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"sizes that fit the file", file(form, static_cast<std::uint32_t>(data.size()))},
      {"data size 0x7FFFF000 (a tool writing to a pipe)", file(form, 0x7FFFF000)},
      {"both sizes 0x7FFFF000 and beyond", file(0x7FFFF024, 0x7FFFF000)},
      {"both sizes 0xFFFFFFFF", file(0xFFFFFFFF, 0xFFFFFFFF)},
      {"form size 0xFFFFFFFF", file(0xFFFFFFFF, static_cast<std::uint32_t>(data.size()))},
      {"a file cut in its data", file(form + 4000, static_cast<std::uint32_t>(data.size()) + 4000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<IAviStream> stream = OpenStream(folder, c.file);
    ASSERT_NE(stream, nullptr);
    // Every size is clipped to the file, and the 2 trailing bytes are not a frame, so 1000 frames
    // remain.
    EXPECT_EQ(stream->Info().dwLength, 1000u);
    EXPECT_EQ(ReadAll(*stream), Bytes(data.begin(), data.begin() + 1000 * 4));
  }
}

TEST(AviStream, EncodedDataKeepsALastBlockCutShort) {
  ScratchFolder folder;
  const Bytes record = RecordWithExtra(
      {.tag = 0x11, .channels = 1, .rate = 8000, .avgBytes = 4055, .blockAlign = 256, .bits = 4}, 2,
      2);
  // Two whole 256-byte blocks and 100 bytes of a third.
  const Bytes data = RandomBytes(2 * 256 + 100, 4);
  const IPtr<IAviStream> stream = OpenStream(folder, PcmFile(record, data));
  ASSERT_NE(stream, nullptr);
  // Unlike PCM frames, a cut last block is kept as a sample and read in full.
  EXPECT_EQ(stream->Info().dwLength, 3u);
  EXPECT_EQ(ReadAll(*stream), data);
}

TEST(AviStream, AFileThatShrinksWhileOpenGivesItsWholeFramesThenTheEnd) {
  ScratchFolder folder;
  const Bytes data = RandomBytes(1000 * 4, 5);
  const Bytes whole = PcmFile(PlainRecord(kStereo16), data);
  const IPtr<IAviStream> stream = OpenStream(folder, whole, "shrinks.wav");
  ASSERT_NE(stream, nullptr);
  const std::size_t header = whole.size() - data.size();
  // The file keeps 401 whole frames and 2 bytes of a 402nd.
  std::filesystem::resize_file(folder.File("shrinks.wav"), header + 401 * 4 + 2);
  Bytes target(1000 * 4);
  const TStreamRead read = stream->Read(0, 1000, target.data(), 4000);
  EXPECT_EQ(read.result, kOk);
  // The read stops at the new end, in whole frames, without an error.
  EXPECT_EQ(read.samples, 401);
  EXPECT_EQ(read.bytes, 401 * 4);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + read.bytes, target.begin()));
  const TStreamRead end = stream->Read(401, 1000, target.data(), 4000);
  EXPECT_EQ(end.result, kOk);
  EXPECT_EQ(end.samples, 0);
  EXPECT_EQ(end.bytes, 0);
}

// A file saved over while it is read (a new file written beside it and
// renamed over it) is read on as it was opened: its format and its data stay
// those of one file.
TEST(AviStream, AFileSavedOverWhileOpenIsReadOnAsOpened) {
  ScratchFolder folder;
  const Bytes data = RandomBytes(1000 * 4, 7);
  const IPtr<IAviStream> stream =
      OpenStream(folder, PcmFile(PlainRecord(kStereo16), data), "saved.wav");
  ASSERT_NE(stream, nullptr);
  folder.Write("new.wav",
               PcmFile(PlainRecord({.channels = 1, .rate = 48000}), RandomBytes(600, 8)));
  // The stream keeps reading the file it opened, not the new one under the name.
  std::filesystem::rename(folder.File("new.wav"), folder.File("saved.wav"));
  EXPECT_EQ(stream->Info().dwRate, 44100u * 4);
  EXPECT_EQ(stream->Format()[2], 2);  // nChannels
  EXPECT_EQ(ReadAll(*stream), data);
}

// A file written to since it was opened has changed; one saved over or
// removed under its name has not: what was opened is the old file, which
// stays as it was.
TEST(AviFile, AFileWrittenToSinceItWasOpenedHasChanged) {
  struct Case {
    const char* name;
    // Changes the file after it is opened. The flag says whether Changed must then report true.
    std::function<void(const ScratchFolder& folder, const std::string& path)> after;
    bool changed;
  };
  const Bytes other = PcmFile(PlainRecord({.channels = 1, .rate = 48000}), RandomBytes(600, 8));
  // Same size as the opened file, because both use the default four frames.
  const Bytes sameSize = PcmFile(PlainRecord({.channels = 1, .rate = 48000}));
  const Case cases[] = {
      {"left alone", [](const ScratchFolder&, const std::string&) {}, false},
      {"rewritten in place",
       [&](const ScratchFolder& folder, const std::string&) { folder.Write("a.wav", other); },
       true},
      {"its modification time set back, as a tool that keeps times does",
       [](const ScratchFolder&, const std::string& path) {
         struct stat status {};
         ASSERT_EQ(::stat(path.c_str(), &status), 0);
         // Access time is kept and modification time moved one second back: a time earlier than
         // before must still count as a change.
         const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec - 1, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       },
       true},
      {"rewritten in place with a file of its size, its modification time kept",
       [&](const ScratchFolder& folder, const std::string& path) {
         struct stat status {};
         ASSERT_EQ(::stat(path.c_str(), &status), 0);
         ASSERT_EQ(sameSize.size(), static_cast<std::size_t>(status.st_size));
         folder.Write("a.wav", sameSize);
         // Size and times are restored, yet the case expects a change to be reported.
         const timespec times[2] = {status.st_atim, status.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       },
       true},
      {"saved over",
       [&](const ScratchFolder& folder, const std::string& path) {
         // Renaming over the name leaves the opened file as it was.
         std::filesystem::rename(folder.Write("new.wav", other), path);
       },
       false},
      {"removed", [](const ScratchFolder&, const std::string& path) { std::remove(path.c_str()); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case, so one case's file cannot affect the next.
    const ScratchFolder folder;
    const std::string path = folder.Write("a.wav", PcmFile(PlainRecord(kStereo16)));
    IPtr<IAviFile> file;
    ASSERT_EQ(AviFileOpen(path, file), kOk);
    c.after(folder, path);
    EXPECT_EQ(file->Changed(), c.changed);
  }
}

TEST(AviFileOpen, AFileOfManySmallChunksOpens) {
  ScratchFolder folder;
  const Bytes data = RandomBytes(400, 6);
  const IPtr<IAviStream> stream =
      OpenStream(folder, testing_support::ManyChunkFile(PlainRecord(kStereo16), data, 1u << 20));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadAll(*stream), data);
}

// Chunk headers that straddle the pieces the walk reads the file in (odd
// chunks with their pad bytes, 10 bytes each) are read whole.
TEST(AviFileOpen, ChunkHeadersAcrossTheWalksReadPiecesAreReadWhole) {
  ScratchFolder folder;
  RiffWriter writer;
  writer.Chunk("fmt ", PlainRecord(kStereo16));
  // 20000 one-byte chunks of 10 bytes each put 200000 bytes between the format and the data.
  for (int i = 0; i < 20000; ++i) writer.Chunk("JUNK", {static_cast<std::uint8_t>(i)});
  const Bytes data = RandomBytes(400, 7);
  const IPtr<IAviStream> stream = OpenStream(folder, writer.Chunk("data", data).File());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadAll(*stream), data);
}

// A chunk that runs past the form's end ends there, also where the file goes
// on: what follows the form is not the chunk's.
TEST(AviStream, AChunkRunningPastTheFormEndsWithTheFormWhereTheFileGoesOn) {
  ScratchFolder folder;
  const Bytes data = RandomBytes(4 * 4, 8);
  const Bytes form =
      RiffWriter().Chunk("fmt ", PlainRecord(kStereo16)).ChunkSized("data", 4 * 104, data).File();
  // The 400 bytes after the form fill the claimed size exactly. Length 4 rather than 104 shows the
  // chunk ends with the form.
  const IPtr<IAviStream> stream = OpenStream(folder, Concat(form, RandomBytes(4 * 100, 9)));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Info().dwLength, 4u);
  EXPECT_EQ(ReadAll(*stream), data);
}

// A form that holds a kind of chunk twice is read by the first of each:
// its format and its data, whatever follows.
TEST(AviStream, TheFirstFormatAndTheFirstDataChunkCount) {
  ScratchFolder folder;
  const Bytes first = RandomBytes(4 * 10, 10);
  const Bytes file = RiffWriter()
                         .Chunk("fmt ", PlainRecord(kStereo16))
                         .Chunk("data", first)
                         .Chunk("fmt ", PlainRecord({.channels = 1, .bits = 8}))
                         .Chunk("data", RandomBytes(4 * 20, 11))
                         .File();
  const IPtr<IAviStream> stream = OpenStream(folder, file);
  ASSERT_NE(stream, nullptr);
  // 4-byte frames come from the first format; the second's frames are 1 byte.
  EXPECT_EQ(stream->Info().dwSampleSize, 4u);
  EXPECT_EQ(ReadAll(*stream), first);
}

TEST(AviStream, TimeMapping) {
  const TStreamInfo stereo16{TStreamKind::kAudio, 4, 4 * 44100, 0, 441000, 4};
  // Consistent with sample × scale × 1000 / rate, rounded down: 44100 × 4 × 1000 / 176400 = 1000,
  // and 44099 gives 999.98, so 999.
  EXPECT_EQ(SampleToTime(stereo16, 44100), 1000);
  EXPECT_EQ(SampleToTime(stereo16, 44099), 999);
  // 500 × 176400 / (4 × 1000) = 22050.
  EXPECT_EQ(TimeToSample(stereo16, 500), 22050);
  const TStreamInfo ima{
      TStreamKind::kAudio, 256, 4055, 0, 100, 256};  // 505 frames a block at 8 kHz
  // 256 × 1000 / 4055 = 63.1, so 63; 1000 ms × 4055 / (256 × 1000) = 15.8, so 15.
  EXPECT_EQ(SampleToTime(ima, 1), 63);
  EXPECT_EQ(TimeToSample(ima, 1000), 15);
  const TStreamInfo noRate{TStreamKind::kText, 1, 0, 0, 0, 0};
  // With rate 0, both mappings give 0 rather than dividing by zero.
  EXPECT_EQ(SampleToTime(noRate, 5), 0);
  EXPECT_EQ(TimeToSample(noRate, 5), 0);
}

}  // namespace
}  // namespace vx::wavefile

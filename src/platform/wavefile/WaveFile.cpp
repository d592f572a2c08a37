// The WAV file behind AviFileOpen: a checked RIFF WAVE file and its one audio stream.

#include <algorithm>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/wavefile/AviFile.h"
#include "platform/wavefile/StoredFormat.h"

namespace vx::wavefile {

namespace {

// A format record holds at most 18 bytes and a 16-bit cbSize more; bytes beyond are not its own.
constexpr std::uint32_t kMaxFormatBytes = kPlainRecordBytes + 0xFFFF;

class TWaveFile final : public TInterfacedObject, public virtual IAviFile {
 public:
  TWaveFile(std::unique_ptr<TRiffFile> riff, TStoredFormat format,
            std::vector<std::uint8_t> formatPayload, bool hasAudio, const TRiffChunk& data)
      : riff_(std::move(riff)),
        format_(std::move(format)),
        formatPayload_(std::move(formatPayload)),
        hasAudio_(hasAudio),
        data_(data) {}

  TResult GetStream(TStreamKind kind, std::int32_t index, IPtr<IAviStream>& stream) override;
  bool Changed() const override;

  const TRiffFile& Riff() const { return *riff_; }
  const TStoredFormat& Format() const { return format_; }
  const TRiffChunk& Data() const { return data_; }

 private:
  const std::unique_ptr<TRiffFile> riff_;
  const TStoredFormat format_;
  const std::vector<std::uint8_t> formatPayload_;  // the "fmt " chunk as read at the open
  const bool hasAudio_;                            // both chunks are there
  const TRiffChunk data_;
};

class TWaveAudioStream final : public TInterfacedObject, public virtual IAviStream {
 public:
  explicit TWaveAudioStream(IPtr<TWaveFile> file) : file_(std::move(file)) {}

  TStreamInfo Info() const override;
  std::span<const std::uint8_t> Format() const override { return file_->Format().record; }
  TStreamRead Read(std::int64_t start, std::int32_t samples, void* target,
                   std::int32_t targetBytes) override;

 private:
  const IPtr<TWaveFile> file_;
};

TResult TWaveFile::GetStream(TStreamKind kind, std::int32_t index, IPtr<IAviStream>& stream) {
  stream = nullptr;
  if (kind != TStreamKind::kAudio || index != 0 || !hasAudio_) return kErrNoData;
  stream = Make<TWaveAudioStream>(IPtr<TWaveFile>(this));
  return kOk;
}

// A tool that keeps the times of what it copies may rewrite a file with one
// of the same size: its format record is read again as well.
bool TWaveFile::Changed() const {
  if (riff_->Changed()) return true;
  TRiffChunk chunk{};
  if (!riff_->Find(FourCC("fmt "), chunk)) return false;
  std::vector<std::uint8_t> now(formatPayload_.size());
  std::size_t got = 0;
  int error = 0;
  return riff_->Read(chunk, 0, now.data(), now.size(), got, error) != kOk || got < now.size() ||
         now != formatPayload_;
}

TStreamInfo TWaveAudioStream::Info() const {
  const TStoredFormat& format = file_->Format();
  // For PCM the stored bytes per second are not trusted: the timing follows the frames.
  const std::uint32_t rate =
      format.isPcm ? format.samplesPerSec * format.blockAlign : format.avgBytesPerSec;
  // PCM plays whole frames. Encoded data keeps a last block cut short: its
  // decoder may read in blocks of its own, which the stored blocks need not
  // hold whole (the converter decodes only what its blocks hold whole).
  const std::uint32_t size = file_->Data().size;
  const std::uint32_t blocks =
      format.isPcm ? size / format.blockAlign
                   : static_cast<std::uint32_t>((std::uint64_t{size} + format.blockAlign - 1) /
                                                format.blockAlign);
  return TStreamInfo{TStreamKind::kAudio, format.blockAlign, rate, 0, blocks, format.blockAlign};
}

TStreamRead TWaveAudioStream::Read(std::int64_t start, std::int32_t samples, void* target,
                                   std::int32_t targetBytes) {
  TStreamRead read;
  if (start < 0 || samples < 0 || targetBytes < 0) return {.result = kErrBadParam};
  const TStreamInfo info = Info();
  if (start >= info.dwLength || samples == 0) return read;
  std::int64_t count = std::min<std::int64_t>(samples, info.dwLength - start);
  if (target != nullptr) {
    count = std::min<std::int64_t>(count, targetBytes / info.dwSampleSize);
    if (count == 0) return {.result = kErrBufferTooSmall};
  }
  const std::uint64_t first = static_cast<std::uint64_t>(start) * info.dwSampleSize;
  const std::uint64_t bytes =
      std::min<std::uint64_t>(count * info.dwSampleSize, file_->Data().size - first);
  // Only a size query can ask for more.
  if (bytes > std::numeric_limits<std::int32_t>::max()) return {.result = kErrBadParam};
  if (target != nullptr) {
    std::size_t got = 0;
    int error = 0;
    read.result = file_->Riff().Read(file_->Data(), first, target, bytes, got, error);
    if (read.result == kErrFileRead) read.error = SystemReadError(error);
    if (read.result == kErrBadParam) return read;
    if (got < bytes) {
      // The file has become shorter since it was opened, or a read failed
      // after these bytes: its whole samples are what was read, and none at
      // the end means the end.
      count = static_cast<std::int64_t>(got / info.dwSampleSize);
      read.bytes = static_cast<std::int32_t>(count * info.dwSampleSize);
      read.samples = static_cast<std::int32_t>(count);
      return read;
    }
  }
  read.bytes = static_cast<std::int32_t>(bytes);
  read.samples = static_cast<std::int32_t>(count);
  return read;
}

}  // namespace

TReadError SystemReadError(int code) {
  if (code == 0) return {};
  return {code, std::generic_category().message(code)};
}

TResult AviFileOpen(const std::string& path, IPtr<IAviFile>& file) {
  TReadError error;
  return AviFileOpen(path, file, error);
}

TResult AviFileOpen(const std::string& path, IPtr<IAviFile>& file, TReadError& error) {
  file = nullptr;
  error = {};
  std::unique_ptr<TRiffFile> riff;
  constexpr std::uint32_t kChunks[] = {FourCC("fmt "), FourCC("data")};
  int code = 0;
  if (const TResult result = TRiffFile::Open(path, FourCC("WAVE"), kChunks, riff, code);
      result != kOk) {
    error = SystemReadError(code);
    return result;
  }
  TRiffChunk formatChunk{};
  TRiffChunk data{};
  const bool hasFormat = riff->Find(FourCC("fmt "), formatChunk);
  const bool hasData = riff->Find(FourCC("data"), data);
  TStoredFormat format;
  std::vector<std::uint8_t> payload;
  if (hasFormat) {
    payload.resize(std::min(formatChunk.size, kMaxFormatBytes));
    std::size_t got = 0;
    const TResult result = riff->Read(formatChunk, 0, payload.data(), payload.size(), got, code);
    error = SystemReadError(code);
    if (result != kOk) return result;
    if (got < payload.size()) return kErrFileRead;
    if (const TResult result = ReadStoredFormat(payload, format); result != kOk) return result;
  }
  file = Make<TWaveFile>(std::move(riff), std::move(format), std::move(payload),
                         hasFormat && hasData, data);
  return kOk;
}

}  // namespace vx::wavefile

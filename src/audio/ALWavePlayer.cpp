#include "audio/ALWavePlayer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "audio/ALStreamLimits.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

using wavefile::kOk;
using wavefile::TResult;
using wavefile::TStreamKind;

constexpr std::uint16_t kTargetBits = 16;
constexpr std::int32_t kDefaultFrameDelay = 10;  // milliseconds, for a delay of 0

// Integer PCM, plain or extensible: played as stored.
bool IsStoredPcm(const TALWaveFormatExtensible& record, std::size_t recordBytes) {
  if (record.wFormatTag == wavefile::kFormatTagPcm) return true;
  return record.wFormatTag == kWaveFormatExtensible &&
         recordBytes >= sizeof(TALWaveFormatExtensible) && record.SubFormat == kPcmSubFormat;
}

// The speaker positions of the frames: the mask as the file gives it, unless
// it names no speaker (an extensible file that assigns none, as sox writes
// more than 18 channels, or the default mask of 32, 64, … channels). The
// mixer pairs channels by position and would play such a file as silence:
// its channels take the positions in order.
std::uint32_t FramesChannelMask(std::uint32_t mask, std::uint32_t channels) {
  if ((mask & kSpeakerBits) != 0) return mask;
  return DefaultChannelMask(std::min(channels, kSpeakerPositions));
}

// The frames' format of stored PCM: the plain record made extensible (valid
// bits = stored bits, the default mask of its channels), or the extensible one
// as stored; the container rounded up to whole bytes.
TALWaveFormatExtensible PcmFramesFormat(const TALWaveFormatExtensible& record) {
  TALWaveFormatExtensible format = record;
  if (record.wFormatTag == wavefile::kFormatTagPcm) {
    format.wValidBitsPerSample = record.wBitsPerSample;
    format.dwChannelMask = DefaultChannelMask(record.nChannels);
    format.SubFormat = kPcmSubFormat;
  }
  format.dwChannelMask = FramesChannelMask(format.dwChannelMask, format.nChannels);
  format.wFormatTag = kWaveFormatExtensible;
  // The frames carry the 40-byte header and nothing more, whatever the file stored.
  format.cbSize = kExtensibleExtraSize;
  if (format.wBitsPerSample % 8 != 0) format.wBitsPerSample = (format.wBitsPerSample / 8 + 1) * 8;
  return format;
}

// `a` × `b` / `c` rounded to the nearest, halves away from zero, held within
// 32 bits; 0 without a divisor.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  const __int128 product = static_cast<__int128>(a) * b;
  const __int128 rounded = (product + c / 2) / c;
  return static_cast<std::int32_t>(
      std::min<__int128>(rounded, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void TALWavePlayer::SetOnCaptionText(TSLTextCaptionEvent handler) {
  FLock->ExecuteWrite([&] { FOnCaptionText = std::move(handler); });
}

void TALWavePlayer::SetOnError(TSLErrorEvent handler) {
  FLock->ExecuteWrite([&] { FOnError = std::move(handler); });
}

TALWavePlayer::TFileOpener TALWavePlayer::FileOpener() const {
  return [](const std::string& name, IPtr<wavefile::IAviFile>& file, wavefile::TReadError& error) {
    return wavefile::AviFileOpen(name, file, error);
  };
}

void TALWavePlayer::DoError(const std::string& text, TResult code) {
  RaiseComponentError(FOnError, *this, text, code);
}

void TALWavePlayer::ThreadStepFailed(std::exception_ptr failure) {
  RaiseThreadFailure(FOnError, *this, std::move(failure));
}

// ---- the file ----

void TALWavePlayer::OpenFile() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || FOpened) return;
  FExtractPosition = 0;
  FFirstRequest = true;
  if (FFileName.empty()) return;
  TOpenedStream opened;
  std::string error;
  if (const TResult result = OpenStream(FileOpener(), FFileName, opened, error); result != kOk) {
    DoError(error, result);
    return;
  }
  ++FStreamId;
  TakeStream(std::move(opened));
}

TResult TALWavePlayer::OpenStream(const TFileOpener& opener, const std::string& fileName,
                                  TOpenedStream& opened, std::string& errorText) {
  const char* const name = fileName.c_str();
  wavefile::TReadError why;
  if (const TResult result = opener(fileName, opened.file, why); result != kOk) {
    // The system's reason where it gave one, as a read of the data names it.
    errorText = why.text.empty() ? Format("Can't open file : %s .", name)
                                 : Format("Can't open file : %s (%s) .", name, why.text.c_str());
    return result;
  }
  const std::string streamError = Format("Can't open stream : %s .", name);
  if (const TResult result = opened.file->GetStream(TStreamKind::kAudio, 0, opened.audio);
      result != kOk) {
    errorText = streamError;
    return result;
  }
  const wavefile::TStreamInfo info = opened.audio->Info();
  const auto stored = opened.audio->Format();
  opened.storedFormat.assign(stored.begin(), stored.end());
  TALWaveFormatExtensible record{};
  std::memcpy(&record, opened.storedFormat.data(),
              std::min(opened.storedFormat.size(), sizeof record));
  const bool playedAsStored = IsStoredPcm(record, opened.storedFormat.size());
  // Converted or not, the frames keep the file's channels and rate; stored
  // samples keep their width in whole bytes, converted ones have 16 bits.
  const std::uint32_t sampleBytes =
      playedAsStored ? (record.wBitsPerSample + 7u) / 8u : kTargetBits / 8u;
  if (const std::string why = WhyNotCarried(record.nChannels, sampleBytes, record.nSamplesPerSec);
      !why.empty()) {
    errorText = Format("Can't open stream : %s (%s) .", name, why.c_str());
    return wavefile::kErrUnsupported;
  }
  if (playedAsStored) {
    opened.framesFormat = PcmFramesFormat(record);
    opened.length = info.dwLength;
  } else {
    // Data that cannot be converted is not played: played as stored it would be noise.
    if (const TResult result =
            wavefile::TPcm16Converter::Open(opened.storedFormat, opened.converter);
        result != kOk) {
      errorText = streamError;
      return result;
    }
    opened.framesFormat =
        MakeWaveFormat(record.nSamplesPerSec, kTargetBits, record.nChannels,
                       FramesChannelMask(DefaultChannelMask(record.nChannels), record.nChannels));
    opened.length =
        ScaleCount(info.dwLength, std::int64_t{record.nSamplesPerSec} * info.dwScale, info.dwRate);
  }
  opened.start = info.dwStart;
  opened.scale = info.dwScale;
  opened.rate = info.dwRate;
  opened.file->GetStream(TStreamKind::kText, 0, opened.text);  // none leaves it empty
  return kOk;
}

void TALWavePlayer::TakeStream(TOpenedStream&& opened) {
  DropRead();  // of the file before
  FAVIFile = std::move(opened.file);
  FAudioStream = std::move(opened.audio);
  FTextStream = std::move(opened.text);
  lpFormat = std::move(opened.storedFormat);
  FConverter = std::move(opened.converter);
  FWaveFormat = opened.framesFormat;
  FLength = opened.length;
  FAudioStart = opened.start;
  FStreamScale = opened.scale;
  FStreamRate = opened.rate;
  FFrameDelay = StreamFrameDelay(FBufferSize);
  FOpened = true;
}

void TALWavePlayer::BeginOpen(bool restartStream) {
  DropOpen();
  FOpening = true;
  const std::uint64_t stream = ++FStreamId;
  FOpen = runtime::TBackgroundWork::Run(
      static_cast<runtime::TComponent*>(this), "FileOpen",
      [this, stream, restartStream, opener = FileOpener(),
       name = FFileName]() -> runtime::TBackgroundWork::TAnswer {
        // Nothing of the player here: it may be gone when the open comes back.
        auto opened = std::make_shared<TOpenedStream>();
        std::string error;
        const TResult result = OpenStream(opener, name, *opened, error);
        return [this, stream, restartStream, result, opened, error] {
          OpenCameBack(stream, restartStream, result, std::move(*opened), error);
        };
      });
}

void TALWavePlayer::OpenCameBack(std::uint64_t stream, bool restartStream, TResult result,
                                 TOpenedStream&& opened, const std::string& errorText) {
  const runtime::LockSection section = FLock->WriteLock();
  // A stop, another start or the file's close let go of this open meanwhile
  // (under a pending stop too: the player is being stopped).
  if (!section || !FOpening || FStreamId != stream) return;
  FOpening = false;
  FOpen = nullptr;
  if (result != kOk) {
    // The start ends as a stop ends it, then says why.
    FEnabled = false;
    NotifyClockNeeded(false);
    EndStream();
    if (FOnStop) FOnStop(*this);
    DoError(errorText, result);
    return;
  }
  TakeStream(std::move(opened));
  AsStartPlaying([&] { PlayOpened(restartStream); });
}

void TALWavePlayer::DropOpen() {
  FOpening = false;
  if (!FOpen) return;
  FOpen->Cancel();
  FOpen = nullptr;
}

void TALWavePlayer::CloseFile() {
  DropOpen();
  DropRead();
  FConverter.reset();
  FAudioStream = nullptr;
  FTextStream = nullptr;
  FAVIFile = nullptr;
  lpFormat.clear();
  FUncompressedBuffer = nullptr;
  FSourceBuffer.clear();
  FExtractPosition = 0;
  FWaveFormat = TALWaveFormatExtensible{};
  FOpened = false;
}

std::int32_t TALWavePlayer::StreamFrameDelay(std::int32_t bufferSize) const {
  if (FConverter) {
    // 999 ms a second, as the pump request has always named converted frames
    // (their pace is exact all the same: FrameIntervalFor).
    return RoundToInt<std::int32_t>(999.0 /
                                    (static_cast<double>(FWaveFormat.nSamplesPerSec) / bufferSize));
  }
  return MulDiv(std::int64_t{bufferSize} * FStreamScale, 1000, FStreamRate);
}

std::int32_t TALWavePlayer::FrameDelayFor(std::int32_t bufferSize) const {
  const std::int32_t delay = StreamFrameDelay(bufferSize);
  return delay == 0 ? kDefaultFrameDelay : delay;
}

std::int64_t TALWavePlayer::FrameIntervalFor(std::int32_t bufferSize) const {
  // Converted frames come at the decoded rate; stored ones at the stream's.
  if (FConverter) return TSLClockGen::SamplesInterval(bufferSize, FWaveFormat.nSamplesPerSec);
  return TSLClockGen::SamplesInterval(bufferSize, FStreamRate, FStreamScale);
}

void TALWavePlayer::BeginPlay() {
  if (FPlaySegment.Enabled()) {
    // Not before the file's start, also for an empty file.
    FStartSample = std::max<std::int64_t>(0, std::min(FPlaySegment.StartSample(), FLength - 1));
    FStopSample = std::min(FPlaySegment.StopSample(), FLength - 1);
  } else {
    FStartSample = FAudioStart;
    FStopSample = FLength - 1;
  }
  FSample = FStartSample;
  FFirstBuffer = true;
  ResetPosition();
  // Before any delivery gives the lock up: a frame made meanwhile reads ahead in this file's
  // format.
  FInternalBuffer = Make<TALAudioBuffer>(FWaveFormat, static_cast<std::uint32_t>(FBufferSize));
}

void TALWavePlayer::StartPlaying(bool restartStream) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  if (FOpenInBackground && !FOpened && !FFileName.empty()) {
    BeginOpen(restartStream);
    return;
  }
  // A stream still running from the file before (a new file without restart)
  // ends when this start opens no file, also when its failure is raised.
  try {
    if (!FFileName.empty()) OpenFile();
  } catch (...) {
    EndStream();
    throw;
  }
  if (!FOpened) {  // no name, or a failure that a handler took: nothing to play
    EndStream();
    return;
  }
  PlayOpened(restartStream);
}

void TALWavePlayer::PlayOpened(bool restartStream) {
  BeginPlay();
  AnnounceFormat(restartStream);
  if (!FIsPump) OutputPin().Notify(Make<TOWStartPumpOperation>(FMasterPump));
  ElectPump(FFrameDelay);
  if (FFrameDelay == 0) FFrameDelay = kDefaultFrameDelay;
  if (!FPaused) CreateTimer();
  FRunning = true;
  NotifyClockNeeded(true);
}

void TALWavePlayer::StartOver() {
  if (!FAVIFile || !FAVIFile->Changed()) {
    TALCommonPlayer::StartOver();
    return;
  }
  // Rewritten in place, the file would be read on in the format it was opened with.
  TOpenedStream opened;
  std::string error;
  if (const TResult result = OpenStream(FileOpener(), FFileName, opened, error); result != kOk) {
    // Raised on the user-interface thread, not on this one; no frame of the
    // old reading is made before.
    FEndQueued = true;
    RunForStream(FStreamId, true, [this, error, result] {
      DoStop(true, true, true);
      DoError(error, result);
    });
    return;
  }
  CloseFile();
  ++FStreamId;
  TakeStream(std::move(opened));
  // The clock generator takes the new pace after this tick (UpdateFrameInterval).
  FFrameDelay = FrameDelayFor(FBufferSize);
  BeginPlay();
  AnnounceFormat(false);
}

void TALWavePlayer::DropRead() {
  if (!FReader) return;
  FReader->Abandon();
  FReader = nullptr;
}

void TALWavePlayer::ResetReading() {
  TALCommonPlayer::ResetReading();
  // A read in progress was for the old position.
  DropRead();
  FExtractPosition = 0;
  FUncompressedBuffer = nullptr;
  FOldTextStart = -1;
  // The decoder starts afresh at the new position: the state it carries and
  // the part of its next block it holds belong to the old one.
  FFirstBuffer = true;
  if (FConverter) {
    // Positions count frames; the stream counts blocks, and the decoder starts
    // afresh only where its own blocks and the stored ones begin together.
    const std::int64_t perStep = static_cast<std::int64_t>(FConverter->SamplesPerStep());
    FReadPosition = FSample / perStep * static_cast<std::int64_t>(FConverter->BlocksPerStep());
    FSkipSamples = FSample % perStep;
  } else {
    FReadPosition = FSample;
    FSkipSamples = 0;
  }
}

// ---- reading ----

TALCommonPlayer::TSamplesRead TALWavePlayer::ReadSamples(std::uint8_t* target, std::int32_t count) {
  if (!FAudioStream || count <= 0) return {};
  if (FConverter) return ReadConverted(target, count);
  std::int32_t bytes = 0;
  return ReadStream(target, count, count * FWaveFormat.nBlockAlign, bytes);
}

bool TALWavePlayer::HoldsLock() const {
  const runtime::LockParts parts = FLock->Parts();
  return std::all_of(parts.Items().begin(), parts.Items().end(),
                     [](const runtime::TLock* lock) { return lock->LevelsHeld() > 0; });
}

TALCommonPlayer::TSamplesRead TALWavePlayer::ReadStream(std::uint8_t* target, std::int32_t samples,
                                                        std::int32_t targetBytes,
                                                        std::int32_t& bytes) {
  bytes = 0;
  if (!FReader) FReader = std::make_shared<TALStreamReader>(FAudioStream);
  const std::shared_ptr<TALStreamReader> reader = FReader;
  const std::int64_t position = FReadPosition;
  TALStreamReader::TRead read;
  while (!reader->Take(position, samples, target, targetBytes, read)) {
    bool came = false;
    {
      // No user action waits for the file system: they take the lock meanwhile
      // and drop this read where it would no longer fit (DropRead).
      const runtime::LockSection unlocked = FLock->UnlockAll();
      came = reader->Wait();
    }
    // Taken back under a pending stop, the lock is held no more: nothing may be touched.
    if (!HoldsLock()) return {.dropped = true};
    if (!came || reader != FReader) {
      // Play stood where it was: reading goes on from there (the new position,
      // after a move), whatever this frame took on the way.
      ResetReading();
      return {.dropped = true};
    }
  }
  if (read.result != kOk) return ReadFailure(read);
  FReadPosition += read.samples;
  bytes = read.bytes;
  return {.samples = read.samples};
}

TALCommonPlayer::TSamplesRead TALWavePlayer::ReadFailure(const TALStreamReader::TRead& read) const {
  const std::string& why = read.error.text;
  return {.failure = read.result,
          .failureText =
              why.empty() ? Format("Can't read file : %s .", FFileName.c_str())
                          : Format("Can't read file : %s (%s) .", FFileName.c_str(), why.c_str())};
}

void TALWavePlayer::RaiseReadFailure(const std::string& text, std::uint32_t code) {
  DoError(text, code);
}

std::int32_t TALWavePlayer::TakeConverted(std::uint8_t* target, std::int32_t count) {
  if (!FUncompressedBuffer) return 0;
  const std::int32_t n = std::min(count, FUncompressedLength - FExtractPosition);
  const std::size_t step = FWaveFormat.nBlockAlign;
  std::memcpy(target,
              FUncompressedBuffer->Read() + step * static_cast<std::size_t>(FExtractPosition),
              step * static_cast<std::size_t>(n));
  FExtractPosition += n;
  if (FExtractPosition >= FUncompressedLength) {
    FExtractPosition = 0;
    FUncompressedBuffer = nullptr;
  }
  return n;
}

TALCommonPlayer::TSamplesRead TALWavePlayer::ReadConverted(std::uint8_t* target,
                                                           std::int32_t count) {
  const std::size_t step = FWaveFormat.nBlockAlign;
  const std::int32_t taken = TakeConverted(target, count);
  if (taken == count) return {.samples = taken};
  target += step * static_cast<std::size_t>(taken);
  count -= taken;

  // At least a step of stored blocks, however small the frame: its frames
  // reach past a move into the middle of the step.
  const wavefile::TStreamInfo info = FAudioStream->Info();
  const auto blocks = static_cast<std::int32_t>(
      std::max<std::uint64_t>(static_cast<std::uint64_t>(count), FConverter->BlocksPerStep()));
  FSourceBuffer.resize(std::max(
      step * static_cast<std::size_t>(count),
      std::size_t{info.dwSampleSize} * static_cast<std::size_t>(FConverter->BlocksPerStep())));
  std::int32_t bytes = 0;
  const TSamplesRead read = ReadStream(FSourceBuffer.data(), blocks,
                                       static_cast<std::int32_t>(FSourceBuffer.size()), bytes);
  if (read.dropped) return read;
  // Frames already taken are not lost: a failure shows at the next read.
  if (read.Failed() && taken == 0) return read;
  if (read.samples == 0) return {.samples = taken};
  // The stream's last block may be cut short: the decoder takes what it holds.
  const bool last = FReadPosition >= info.dwLength;
  const std::uint64_t targetBytes =
      FConverter->TargetBytes(static_cast<std::uint64_t>(bytes), last);
  if (targetBytes > std::numeric_limits<std::int32_t>::max()) return {.samples = taken};
  FUncompressedBuffer = Make<TSLBlockBuffer>(static_cast<std::uint32_t>(targetBytes));
  std::uint32_t used = 0;
  const TResult result = FConverter->Convert(
      std::span(FSourceBuffer).first(static_cast<std::size_t>(bytes)),
      std::span(FUncompressedBuffer->Write(), static_cast<std::size_t>(targetBytes)), FFirstBuffer,
      last, used);
  FFirstBuffer = false;
  // A move into the middle of a step starts that many frames into it.
  FUncompressedLength = result == kOk ? static_cast<std::int32_t>(used / step) : 0;
  FExtractPosition =
      static_cast<std::int32_t>(std::min<std::int64_t>(FSkipSamples, FUncompressedLength));
  FSkipSamples -= FExtractPosition;
  if (FExtractPosition == FUncompressedLength) {
    FExtractPosition = 0;
    FUncompressedBuffer = nullptr;
  }
  return {.samples = taken + TakeConverted(target, count)};
}

std::int64_t TALWavePlayer::FrameTime(std::int64_t sample) const {
  return ScaleCount(sample, 1000, FWaveFormat.nSamplesPerSec);
}

void TALWavePlayer::AfterFrame() {
  if (!FEnabled || !FTextStream) return;
  const std::int64_t first = FSample > FStopSample ? FStopSample - 1 : FSample;
  const std::int64_t last = std::min(FSample + FBufferSize, FStopSample);
  const wavefile::TStreamInfo text = FTextStream->Info();
  const std::int64_t start = wavefile::TimeToSample(text, FrameTime(first));
  // At least the text sample playing at the frame's start: one that lasts
  // longer than a frame is still shown, once.
  const std::int64_t end = std::max(start + 1, wavefile::TimeToSample(text, FrameTime(last)));
  if (start == FOldTextStart) return;
  FOldTextStart = start;
  if (end - start > std::numeric_limits<std::int32_t>::max()) return;
  const auto samples = static_cast<std::int32_t>(end - start);
  const wavefile::TStreamRead size = FTextStream->Read(start, samples, nullptr, 0);
  if (size.result != kOk || size.bytes <= 0) return;
  std::string caption(static_cast<std::size_t>(size.bytes), '\0');
  const wavefile::TStreamRead read = FTextStream->Read(start, samples, caption.data(), size.bytes);
  if (read.result != kOk) return;
  // The text ends at its first NUL, as text samples store it.
  caption.resize(static_cast<std::size_t>(read.bytes));
  if (const std::size_t nul = caption.find('\0'); nul != std::string::npos) caption.resize(nul);
  if (!caption.empty() && FOnCaptionText) FOnCaptionText(*this, caption);
}

}  // namespace vx

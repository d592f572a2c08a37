#include "audio/ALCommonPlayer.h"

#include <algorithm>
#include <cstring>

#include "dataflow/SLStreamOperations.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"

namespace vx {

TALCommonPlayer::TALCommonPlayer(runtime::TComponent* owner)
    : TALBasicCommonPlayer(owner), FPlaySegment(this, FLock) {}

void TALCommonPlayer::Publish(runtime::PropertyTable& table) {
  TALBasicCommonPlayer::Publish(table);
  table.AddObject("PlaySegment", FPlaySegment);
}

// While another thread stops the player (the section comes back empty) the
// file is being closed: no samples.
std::int64_t TALCommonPlayer::SamplesCount() const {
  const runtime::LockSection section = FLock->ReadLock();
  return section ? FLength : 0;
}

std::int64_t TALCommonPlayer::CurrentSample() const {
  const runtime::LockSection section = FLock->ReadLock();
  return section ? FSample : 0;
}

void TALCommonPlayer::SetCurrentSample(std::int64_t value) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || value == FSample) return;
  FSample = value;
  ResetPosition();
  FLock->NotifyChange();
  OutputPin().Notify(Make<TOWFlushStreamOperation>());
}

void TALCommonPlayer::SetCurrentTime(std::int64_t value) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FSample = ScaleCount(value, FWaveFormat.nSamplesPerSec, kUnitsPerSecond);
  ResetPosition();
}

void TALCommonPlayer::ResetPosition() {
  FInternalPosition = 0;
  FFailingSamples = 0;  // reading goes on elsewhere
  FEndQueued = false;   // a move back after the end cancels the stop not yet run
}

void TALCommonPlayer::StartOver() {
  FSample = FStartSample;
  ResetPosition();
}

void TALCommonPlayer::IntPump() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FRunning || !FEnabled || FEndQueued) return;
  if (FPaused) {
    if (FInStartPump) FPumpCounter = 2;  // two frames owed to Resume
    return;
  }
  const std::uint64_t stream = FStreamId;
  bool ended = false;
  if (FSample <= FStopSample) {
    AfterFrame();
    if (const IPtr<TALAudioBuffer> frame = GenerateSoundFrame(ended)) {
      OutputPin().SubmitBuffer(frame);
      // The delivery gave the lock up: the stream may have stopped meanwhile.
      if (!FOpened || FStreamId != stream) return;
    }
  }
  if (FSample <= FStopSample && !ended) return;
  // An empty range would start over at every tick and never make a frame.
  if (FLoop && FStartSample <= FStopSample) {
    StartOver();
  } else {
    FSample = FStopSample + 1;
    QueueEndStop();
  }
}

IPtr<TALAudioBuffer> TALCommonPlayer::GenerateSoundFrame(bool& ended) {
  if (!FOpened) return nullptr;
  std::int64_t end = std::min(FSample + FBufferSize, FLength);
  if (FPlaySegment.Enabled()) end = std::min(end, FPlaySegment.StopSample() + 1);
  if (end <= FSample) {
    ended = true;  // the range was cut below the position
    return nullptr;
  }
  const auto count = static_cast<std::int32_t>(end - FSample);
  const IPtr<TALAudioBuffer> frame = Make<TALAudioBuffer>(FWaveFormat, count);
  std::int32_t got;
  if (FInternalPosition == 0) {
    got = ReadSamples(frame->Write(), count);
    if (got < 0) {
      ReadFailed(count);
      return nullptr;
    }
    if (got == 0) {
      ended = true;
      return nullptr;
    }
  } else {
    got = TakeReadAhead(*frame, 0, count);
  }
  while (got < count) {
    if (RefillReadAhead() <= 0) {
      frame->Resize(static_cast<std::uint32_t>(got), true);
      break;
    }
    got += TakeReadAhead(*frame, got, count - got);
  }
  FSample += got;
  FFailingSamples = 0;
  // Delivering gives the lock up: only when a control listens.
  if (ProgressPin().IsConnected()) {
    const double rate = FWaveFormat.nSamplesPerSec;
    constexpr double kSecondsPerDay = 86400;
    ProgressPin().SetState(FSample, FStartSample, FStopSample,
                           rate > 0 ? FStartSample / rate / kSecondsPerDay : 0,
                           rate > 0 ? FStopSample / rate / kSecondsPerDay : 0);
  }
  if (FOnProgress) {
    runtime::ExecuteOnMainThread(
        static_cast<runtime::TComponent*>(this), true,
        [this, handler = FOnProgress, start = FStartSample, stop = FStopSample, sample = FSample] {
          handler(*this, start, stop, sample);
        });
  }
  return frame;
}

void TALCommonPlayer::ReadFailed(std::int32_t count) {
  if (FFailingSamples == 0) {
    ReportReadFailure(FFailedStream != FStreamId);
    FFailedStream = FStreamId;
  }
  FFailingSamples += count;
  if (FFailingSamples < kFailingReadSeconds * FWaveFormat.nSamplesPerSec) return;
  WriteDiagnostic(Format("%s stops: reading %s failed for %lld s of play",
                         NameOrClassName().c_str(), FFileName.c_str(),
                         static_cast<long long>(kFailingReadSeconds)));
  // No frame more of this file: the stop runs where a Stop runs.
  FEndQueued = true;
  RunForStream(FStreamId, true, [this] { Stop(); });
}

std::int32_t TALCommonPlayer::RefillReadAhead() {
  FInternalPosition = 0;
  // As many as it holds: the frame size of the stream's start, whatever BufferSize is now.
  FInternalSize =
      ReadSamples(FInternalBuffer->Write(), static_cast<std::int32_t>(FInternalBuffer->GetSize()));
  return FInternalSize;
}

std::int32_t TALCommonPlayer::TakeReadAhead(TALAudioBuffer& frame, std::int32_t at,
                                            std::int32_t count) {
  const std::int32_t n = std::min(FInternalSize - FInternalPosition, count);
  const std::uint32_t step = FWaveFormat.nBlockAlign;
  std::memcpy(
      frame.Write() + std::size_t{step} * static_cast<std::uint32_t>(at),
      FInternalBuffer->Read() + std::size_t{step} * static_cast<std::uint32_t>(FInternalPosition),
      std::size_t{step} * static_cast<std::uint32_t>(n));
  FInternalPosition += n;
  if (FInternalPosition >= FInternalSize) FInternalPosition = 0;
  return n;
}

}  // namespace vx

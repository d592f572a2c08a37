#include "audio/ALCommonPlayer.h"

#include <algorithm>
#include <cstring>

#include "dataflow/SLStreamOperations.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/MillisecondTimer.h"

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
  ResetReading();
  FFailureRun = {};    // reading goes on elsewhere
  FEndQueued = false;  // a move back after the end cancels the stop not yet run
}

void TALCommonPlayer::ResetReading() {
  FInternalPosition = 0;
}

void TALCommonPlayer::StartOver() {
  FSample = FStartSample;
  ResetPosition();
}

void TALCommonPlayer::IntPump() {
  const runtime::LockSection section = FLock->WriteLock();
  // While a start waits for its file, a stream still running from the file
  // before has nothing to play.
  if (!section || !FRunning || !FEnabled || FEndQueued || FOpening) return;
  if (FPaused) {
    if (FInStartPump) FPumpCounter = 2;  // two frames owed to Resume
    return;
  }
  const std::uint64_t stream = FStreamId;
  bool ended = false;
  if (FSample <= FStopSample) {
    AfterFrame();
    bool dropped = false;
    IPtr<TALAudioBuffer> frame;
    {
      // Another thread makes a frame and waits for its read: none from this pump.
      if (FMakingFrame.exchange(true)) return;
      struct MakingFrame {
        std::atomic<bool>& flag;
        ~MakingFrame() { flag = false; }
      } making{FMakingFrame};
      frame = GenerateSoundFrame(ended, dropped);
    }
    if (dropped) return;
    if (frame) {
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

IPtr<TALAudioBuffer> TALCommonPlayer::GenerateSoundFrame(bool& ended, bool& dropped) {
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
    const TSamplesRead read = ReadSamples(frame->Write(), count);
    if (read.dropped) {
      dropped = true;
      return nullptr;
    }
    if (read.Failed()) {
      ReadFailed(count, read);
      return nullptr;
    }
    if (read.samples == 0) {
      ended = true;
      return nullptr;
    }
    got = read.samples;
  } else {
    got = TakeReadAhead(*frame, 0, count);
  }
  while (got < count) {
    const TSamplesRead ahead = RefillReadAhead();
    if (ahead.dropped) {
      dropped = true;
      return nullptr;
    }
    // What was read plays; a failure that lasts shows at the next frame.
    if (ahead.samples == 0) {
      frame->Resize(static_cast<std::uint32_t>(got), true);
      break;
    }
    got += TakeReadAhead(*frame, got, count - got);
  }
  FSample += got;
  FFailureRun = {};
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

void TALCommonPlayer::ReadFailed(std::int32_t count, const TSamplesRead& failed) {
  const std::string& text = failed.failureText;
  const std::uint32_t code = failed.failure;
  const std::int64_t now = timer::Milliseconds();
  if (!FFailureRun.failing) {
    const bool tell = FFailedStream != FStreamId || now >= FQuietUntil;
    FFailureRun = {.failing = true, .began = now, .samples = 0, .told = tell};
    FFailedStream = FStreamId;
    if (tell) {
      FQuietUntil = now + kReportQuietTime;
      // Raised on the user-interface thread, not on the one that reads.
      RunForStream(FStreamId, true, [this, text, code] { RaiseReadFailure(text, code); });
    } else {
      WriteDiagnostic(NameOrClassName() + ": " + text);
    }
  }
  FFailureRun.samples += count;
  if (FFailureRun.samples < kFailingReadSeconds * FWaveFormat.nSamplesPerSec &&
      now - FFailureRun.began < kFailingReadSeconds * 1000) {
    return;
  }
  WriteDiagnostic(Format("%s stops: reading %s failed for %lld s", NameOrClassName().c_str(),
                         FFileName.c_str(), static_cast<long long>(kFailingReadSeconds)));
  // No frame more of this file: the stop runs where a Stop runs, and tells
  // why unless the user was told of this run.
  FEndQueued = true;
  RunForStream(FStreamId, true, [this, text, code, tell = !FFailureRun.told] {
    Stop();
    if (tell) RaiseReadFailure(text, code);
  });
}

TALCommonPlayer::TSamplesRead TALCommonPlayer::RefillReadAhead() {
  FInternalPosition = 0;
  // As many as it holds: the frame size of the stream's start, whatever BufferSize is now.
  const TSamplesRead read =
      ReadSamples(FInternalBuffer->Write(), static_cast<std::int32_t>(FInternalBuffer->GetSize()));
  FInternalSize = read.samples;
  return read;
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

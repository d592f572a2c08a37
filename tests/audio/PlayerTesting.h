#pragma once
// What the player tests share: a downstream component with an audio sink pin
// that records what arrives (and may claim the pump, so that each master pump
// it sends upstream makes one frame), a player fixture on a manual
// user-interface thread with a scratch folder for its files, and a player
// whose files read as the test plans (reads that fail, reads that come back
// short).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "audio/ALWavePlayer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/MainThread.h"
#include "support/PinRecorder.h"
#include "support/WaveFileWriter.h"

namespace vx::testing_player {

using testing_support::Bytes;
using testing_support::PinRecorder;
using testing_support::ReceivedOperation;

class AudioSink {
 public:
  explicit AudioSink(bool claimPump = false)
      : claimPump_(claimPump),
        pin_(NewPin<TALOWAudioSinkPin>(
            component_.get(), component_->LockPtr(),
            recorder_.Handler([this](const ReceivedOperation& r) { return Received(r); }))) {}

  TALOWAudioSinkPin& Pin() { return *pin_; }
  // One master pump upstream, as the elected pump asks for a buffer.
  void MasterPump() { pin_->MasterPump(component_.get()); }
  void SendUpstream(const IOWNotifyOperation& operation) { pin_->Notify(operation); }
  const void* Pump() const { return component_.get(); }

  std::vector<IOWNotifyOperation> Operations() const {
    std::vector<IOWNotifyOperation> operations;
    for (const ReceivedOperation& r : recorder_.Received()) operations.push_back(r.operation);
    return operations;
  }
  // The operations that are neither buffers nor part of the pump election, by class name.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const IOWNotifyOperation& op : Operations()) {
      if (!op->IsType<TOWSuppliedBufferOperation>() && !op->IsType<TOWPumpRequestOperation>() &&
          !op->IsType<TOWStartPumpOperation>()) {
        names.push_back(ClassNameOf(*op));
      }
    }
    return names;
  }
  std::vector<IPtr<TALAudioBuffer>> Frames() const {
    std::vector<IPtr<TALAudioBuffer>> frames;
    for (const IOWNotifyOperation& op : Operations()) {
      if (const auto* supplied = op->As<TOWSuppliedBufferOperation>()) {
        frames.push_back(TALAudioBuffer::CreateUniversal(supplied->Value));
      }
    }
    return frames;
  }
  // The sample bytes of every frame, in order.
  Bytes Samples() const {
    Bytes bytes;
    for (const IPtr<TALAudioBuffer>& frame : Frames()) {
      bytes.insert(bytes.end(), frame->Read(), frame->Read() + frame->GetByteSize());
    }
    return bytes;
  }
  // The sample bytes of the frames that follow the `n`-th stream start (1: the first), in order.
  Bytes SamplesOfStart(int n) const {
    Bytes bytes;
    int starts = 0;
    for (const IOWNotifyOperation& op : Operations()) {
      if (op->IsType<TOWStartWaveOperation>()) ++starts;
      if (const auto* supplied = op->As<TOWSuppliedBufferOperation>(); supplied && starts == n) {
        const IPtr<TALAudioBuffer> frame = TALAudioBuffer::CreateUniversal(supplied->Value);
        bytes.insert(bytes.end(), frame->Read(), frame->Read() + frame->GetByteSize());
      }
    }
    return bytes;
  }
  std::size_t FrameCount() const { return Frames().size(); }
  // Runs `step` inside the delivery of each operation that arrives from now
  // on, on the delivering thread; set it before anything is delivered.
  void SetInDelivery(std::function<void(const IOWNotifyOperation&)> step) {
    inDelivery_ = std::move(step);
  }
  // Waits until `count` frames arrived or `patience` passed; whether they did.
  bool WaitForFrames(std::size_t count,
                     std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, patience, [&] { return frames_ >= count; });
  }
  void Clear() { recorder_.Clear(); }

 private:
  TOWNotifyResult Received(const ReceivedOperation& r) {
    if (auto* request = r.operation->As<TOWPumpRequestOperation>(); request && claimPump_) {
      request->Pump = component_.get();
      request->PumpType = TOWPumpType::ptMaster;
    }
    if (r.operation->IsType<TOWSuppliedBufferOperation>()) {
      const std::lock_guard guard(mutex_);
      ++frames_;
      changed_.notify_all();
    }
    if (inDelivery_) inDelivery_(r.operation);
    return {};
  }

  const bool claimPump_;
  runtime::ComponentPtr<runtime::TLockComponent> component_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinRecorder recorder_;
  PinPtr<TALOWAudioSinkPin> pin_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t frames_ = 0;
  std::function<void(const IOWNotifyOperation&)> inDelivery_;
};

// A player linked to a sink, on a user-interface thread that the test drains.
class PlayerFixture : public testing::Test {
 protected:
  explicit PlayerFixture(bool sinkClaimsPump) : sink(sinkClaimsPump) {
    player->OutputPin().Connect(sink.Pin());
    player->SetOnStop([this](TALBasicCommonPlayer&) { ++stops; });
  }

  // Writes a PCM file of `frames` frames of random bytes; answers its path.
  std::string PcmFile(const std::string& name, const Bytes& record, const Bytes& data) {
    return folder.Write(
        name, testing_support::RiffWriter().Chunk("fmt ", record).Chunk("data", data).File());
  }

  runtime::ManualMainThreadExecutor executor;  // first made, last gone
  testing_support::ScratchFolder folder;
  AudioSink sink;
  runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
  int stops = 0;
};

// How the audio streams of a PlannedReadsPlayer's files read, changed by the
// test from any thread: reads that fail with EIO (as a failing disk, a pulled
// USB stick or a lost share give) from the moment the test says, for as many
// reads as it says, each after a step of the test's (a clock moved on, as a
// slow failing read takes time); reads that give at most a number of samples
// each; reads that block (as on a hung share) until the test lets them go
// and then give bytes of kMarker, so that a read given up on shows wherever
// it arrives; opens that block likewise; opens whose reads fail. Failures and blocks may be put at
// a sample of the stream (TroubleFrom), where the player reads ahead in blocks. Shared by the
// player and its streams, which may outlive it in a blocked read.
class ReadPlan {
 public:
  static constexpr int kForever = -1;
  static constexpr std::uint8_t kMarker = 0xA5;

  // The next `reads` reads fail (kForever: every one from now on); 0: none.
  void FailNext(int reads) { failing_ = reads; }
  // Runs in each failing read before it answers, on the reading thread; set
  // before the reads fail.
  void SetDuringFailure(std::function<void()> step) { duringFailure_ = std::move(step); }
  // Each read gives at most `samples` samples.
  void LimitReads(std::int32_t samples) { mostSamples_ = samples; }
  // The next `reads` reads block until Release.
  void BlockNext(int reads) { blocking_ = reads; }
  // The planned failures and blocks fall on the reads from stream sample
  // `sample` on; a read that reaches it stops short of it, as a disk gives
  // the bytes before a bad sector, and fails there when a failure is planned.
  void TroubleFrom(std::int64_t sample) { troubleFrom_ = sample; }
  std::int64_t TroubleStart() const { return troubleFrom_; }
  // Lets the blocked reads go.
  void Release() {
    const std::lock_guard guard(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Reads blocked now, and blocked reads that came back.
  int Blocked() const { return blocked_; }
  int Unblocked() const { return unblocked_; }
  // The next `opens` opens block until Release (as on a hung share), then open.
  void BlockNextOpens(int opens) { blockingOpens_ = opens; }
  // Opens blocked now.
  int OpensBlocked() const { return opensBlocked_; }
  // Opens fail as a read of the file failing with EIO does.
  void FailOpens() { failOpens_ = true; }
  bool OpensFail() const { return failOpens_; }
  // A read the stream was asked for.
  struct Asked {
    std::int64_t start;
    std::int32_t samples;
    bool operator==(const Asked&) const = default;
  };
  // The reads asked for so far, in order, and how many of them came back.
  std::vector<Asked> AskedReads() const {
    const std::lock_guard guard(mutex_);
    return asked_;
  }
  int Answered() const { return answered_; }
  int Failed() const { return failed_; }
  // The planned streams not yet freed.
  int Streams() const { return streams_; }

  // For the stream: a read asked for, and one that came back.
  void ReadAsked(std::int64_t start, std::int32_t samples) {
    const std::lock_guard guard(mutex_);
    asked_.push_back({start, samples});
  }
  void ReadAnswered() { ++answered_; }
  // For the stream: whether this read fails (after the test's step).
  bool TakeFailure() {
    if (!Take(failing_)) return false;
    if (duringFailure_) duringFailure_();
    ++failed_;
    return true;
  }
  // For the stream: blocks this read until Release if it is one to block; whether it was.
  bool Block() {
    if (!Take(blocking_)) return false;
    WaitForRelease(blocked_);
    ++unblocked_;
    return true;
  }
  // For the player's opener: blocks this open until Release if it is one to block.
  void BlockOpen() {
    if (Take(blockingOpens_)) WaitForRelease(opensBlocked_);
  }
  std::int32_t MostSamples() const { return mostSamples_; }
  void StreamMade() { ++streams_; }
  void StreamFreed() { --streams_; }

 private:
  // Counts the calling thread in `now` until Release.
  void WaitForRelease(std::atomic<int>& now) {
    std::unique_lock guard(mutex_);
    ++now;
    changed_.wait(guard, [&] { return released_; });
    --now;
  }
  // Takes one of `left` reads (kForever: all); whether there was one.
  static bool Take(std::atomic<int>& left) {
    for (int now = left; now != 0;) {
      if (now == kForever || left.compare_exchange_weak(now, now - 1)) return true;
    }
    return false;
  }

  std::atomic<int> failing_{0};
  std::function<void()> duringFailure_;
  std::atomic<int> blocking_{0};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;     // guarded by mutex_
  std::vector<Asked> asked_;  // guarded by mutex_
  std::atomic<int> answered_{0};
  std::atomic<int> blocked_{0};
  std::atomic<int> unblocked_{0};
  std::atomic<bool> failOpens_{false};
  std::atomic<int> blockingOpens_{0};
  std::atomic<int> opensBlocked_{0};
  std::atomic<int> streams_{0};
  std::atomic<int> failed_{0};
  std::atomic<std::int32_t> mostSamples_{std::numeric_limits<std::int32_t>::max()};
  std::atomic<std::int64_t> troubleFrom_{0};
};

// A file whose audio stream reads as `plan` says.
class PlannedFile final : public TInterfacedObject, public virtual wavefile::IAviFile {
 public:
  PlannedFile(IPtr<wavefile::IAviFile> file, std::shared_ptr<ReadPlan> plan)
      : file_(std::move(file)), plan_(plan) {}
  wavefile::TResult GetStream(wavefile::TStreamKind kind, std::int32_t index,
                              IPtr<wavefile::IAviStream>& stream) override {
    const wavefile::TResult result = file_->GetStream(kind, index, stream);
    if (stream && kind == wavefile::TStreamKind::kAudio) stream = Make<Stream>(stream, plan_);
    return result;
  }
  bool Changed() const override { return file_->Changed(); }

 private:
  class Stream final : public TInterfacedObject, public virtual wavefile::IAviStream {
   public:
    Stream(IPtr<wavefile::IAviStream> stream, std::shared_ptr<ReadPlan> plan)
        : stream_(std::move(stream)), plan_(std::move(plan)) {
      plan_->StreamMade();
    }
    ~Stream() override { plan_->StreamFreed(); }
    wavefile::TStreamInfo Info() const override { return stream_->Info(); }
    std::span<const std::uint8_t> Format() const override { return stream_->Format(); }
    wavefile::TStreamRead Read(std::int64_t start, std::int32_t samples, void* target,
                               std::int32_t targetBytes) override {
      plan_->ReadAsked(start, samples);
      const wavefile::TStreamRead read = PlannedRead(start, samples, target, targetBytes);
      plan_->ReadAnswered();
      return read;
    }

   private:
    wavefile::TStreamRead PlannedRead(std::int64_t start, std::int32_t samples, void* target,
                                      std::int32_t targetBytes) {
      if (const std::int64_t trouble = plan_->TroubleStart(); start < trouble) {
        const bool reaches = start + std::min(samples, plan_->MostSamples()) > trouble;
        samples = static_cast<std::int32_t>(std::min<std::int64_t>(samples, trouble - start));
        wavefile::TStreamRead read =
            stream_->Read(start, std::min(samples, plan_->MostSamples()), target, targetBytes);
        // A planned failure fails the read that reaches the trouble after what precedes it.
        if (reaches && read.result == wavefile::kOk && plan_->TakeFailure()) {
          read.result = wavefile::kErrFileRead;
          read.error = wavefile::SystemReadError(EIO);
        }
        return read;
      }
      if (plan_->Block()) {
        const std::uint32_t size = Info().dwSampleSize;
        wavefile::TStreamRead read;
        read.samples = std::min(
            {samples, plan_->MostSamples(), targetBytes / static_cast<std::int32_t>(size)});
        read.bytes = read.samples * static_cast<std::int32_t>(size);
        std::memset(target, ReadPlan::kMarker, static_cast<std::size_t>(read.bytes));
        return read;
      }
      if (plan_->TakeFailure()) {
        return {.result = wavefile::kErrFileRead, .error = wavefile::SystemReadError(EIO)};
      }
      return stream_->Read(start, std::min(samples, plan_->MostSamples()), target, targetBytes);
    }

    IPtr<wavefile::IAviStream> stream_;
    const std::shared_ptr<ReadPlan> plan_;
  };

  IPtr<wavefile::IAviFile> file_;
  const std::shared_ptr<ReadPlan> plan_;
};

// A WAV player whose files read as its plan says.
class PlannedReadsPlayer : public TALWavePlayer {
 public:
  using TALWavePlayer::TALWavePlayer;
  const std::shared_ptr<ReadPlan> plan = std::make_shared<ReadPlan>();

 protected:
  TFileOpener FileOpener() const override {
    return
        [open = TALWavePlayer::FileOpener(), plan = plan](
            const std::string& name, IPtr<wavefile::IAviFile>& file, wavefile::TReadError& error) {
          plan->BlockOpen();
          if (plan->OpensFail()) {
            error = wavefile::SystemReadError(EIO);
            return wavefile::kErrFileRead;
          }
          const wavefile::TResult result = open(name, file, error);
          if (file) file = Make<PlannedFile>(file, plan);
          return result;
        };
  }
};

inline Bytes RandomBytes(std::size_t count, unsigned seed) {
  Bytes bytes(count);
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace vx::testing_player

#pragma once
// What the player tests share: a downstream component with an audio sink pin
// that records what arrives (and may claim the pump, so that each master pump
// it sends upstream makes one frame), and a player fixture on a manual
// user-interface thread with a scratch folder for its files.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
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
  std::size_t FrameCount() const { return Frames().size(); }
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

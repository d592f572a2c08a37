#pragma once
// An in-process wave backend for tests: named capture and playback devices
// (plus the default device), a chosen signal played into capture buffers, a
// record of everything played, completion stepped by hand, failures made on
// purpose, and a log of every call it receives.
//
// Nothing moves by itself unless real-time pacing is on: Complete hands back
// the oldest queued buffers of the most recently opened stream of a direction,
// on the calling thread, as a device's thread would (a capture stream only
// while started, a playback stream only while not paused). With real-time
// pacing a thread of the backend does the same for every open stream, each
// buffer once its sound's duration has passed, so a whole program can run on
// it. All methods may be called from any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/wave/WaveBackend.h"

namespace vx::wave {

enum class VirtualCall {
  DeviceCount,
  DeviceName,
  Open,
  Prepare,
  Unprepare,
  AddBuffer,
  Write,
  Start,
  Pause,
  Restart,
  Reset,
  Close
};

struct VirtualCallRecord {
  VirtualCall call;
  WaveDirection direction;
  std::int64_t device;  // the device number; -1 for the default device
  std::uint32_t flags;  // Open only
  PcmFormat format;     // of the stream (Open: the one asked for)
  MMRESULT result;
};

class VirtualWaveBackend final : public IWaveBackend {
 public:
  // The sample value of frame `frame` (counted from the stream's start) in
  // `channel`; its low bits are stored at the container width, little-endian.
  using Signal = std::function<std::int32_t(std::uint64_t frame, std::uint32_t channel)>;

  VirtualWaveBackend();
  ~VirtualWaveBackend() override;

  void SetDevices(WaveDirection direction, std::vector<std::string> names);
  // Default: frame × 2 + channel, so order and channels can be told apart.
  void SetSignal(Signal signal);
  // A signal that repeats `period` from the stream's start, one value per
  // frame, the same in every channel (none: silence). Filled without a call
  // per sample: the pacer fills every capture buffer as it completes.
  void SetPeriodicSignal(std::vector<std::int32_t> period);
  // Capture buffers report this many bytes recorded (none: the whole buffer).
  void SetBytesRecorded(std::optional<std::uint32_t> bytes);
  // The next `times` calls of `call` (on device `device` only, when given;
  // after `after` more calls that succeed) fail with `code` and change nothing.
  void FailNext(VirtualCall call, MMRESULT code, int times = 1,
                std::optional<std::int64_t> device = std::nullopt, int after = 0);

  // Starts or ends the pacing thread.
  void SetRealTime(bool on);
  // Whether the calls (Log) and the bytes played (Played) are kept: on for
  // tests; a program that runs on the virtual devices for hours keeps neither.
  void SetRecording(bool on);

  // Hands back up to `count` buffers; answers how many.
  std::size_t Complete(WaveDirection direction, std::size_t count = 1);
  // The most recently opened open stream of `direction` is lost as an
  // unplugged device is (WaveBackend.h): every queued buffer is handed back
  // on the calling thread, a capture buffer with 0 bytes recorded.
  void LoseDevice(WaveDirection direction);
  // Buffers queued on the most recently opened open stream of `direction`.
  std::size_t Queued(WaveDirection direction);
  std::size_t OpenStreams(WaveDirection direction);
  // The most recently opened open stream of `direction` is paused (playback)
  // or not started (capture).
  bool IsHeld(WaveDirection direction);
  // The bytes of every buffer played, in order, over all playback streams.
  std::vector<std::uint8_t> Played();
  std::size_t PlayedBuffers();

  std::vector<VirtualCallRecord> Log();
  std::size_t Count(VirtualCall call);
  // The calls made, as in "Open Capture -1 0x30002 44100 2 16/16 -> 0", one a line.
  std::string LogText();
  void ClearLog();

  std::uint32_t DeviceCount(WaveDirection direction) override;
  MMRESULT DeviceName(WaveDirection direction, std::uint32_t device, std::string& name) override;
  MMRESULT Open(WaveDirection direction, std::optional<std::uint32_t> device,
                const PcmFormat& format, std::uint32_t flags, IWaveBufferDone& done,
                std::unique_ptr<IWaveStream>& stream) override;

 private:
  class Stream;
  struct StreamState;

  // Under mutex_: logs the call and answers the failure planned for it, or 0.
  MMRESULT Record(VirtualCall call, WaveDirection direction, std::int64_t device,
                  std::uint32_t flags, const PcmFormat& format);
  std::shared_ptr<StreamState> Latest(WaveDirection direction);
  void FillCapture(const StreamState& state, WaveHeader& header, std::uint64_t firstFrame);
  // Hands the oldest queued buffer of `state` back, giving `guard` (on
  // mutex_) up meanwhile.
  void CompleteFront(std::unique_lock<std::mutex>& guard, StreamState& state);
  // Under mutex_: the result of the call logged last.
  void SetLastResult(MMRESULT result);
  // The pacing thread: hands each running stream's buffers back when they are
  // due, sleeping until the next one is due or a buffer or a start comes.
  void Pace();
  // Ends the pacer's sleep, or its next one if it is not asleep yet.
  void WakePacer();

  std::mutex mutex_;
  std::condition_variable idle_;  // a completion in progress ended
  std::map<WaveDirection, std::vector<std::string>> devices_;
  Signal signal_;
  std::vector<std::int32_t> period_;  // set: the signal in place of signal_
  std::optional<std::uint32_t> bytes_recorded_;
  struct Failure {
    MMRESULT code;
    int times;
    std::optional<std::int64_t> device;
    int after;
  };
  std::map<VirtualCall, Failure> failures_;
  std::vector<std::shared_ptr<StreamState>> streams_;  // open ones, in open order
  std::vector<std::uint8_t> played_;
  std::size_t played_buffers_ = 0;
  std::vector<VirtualCallRecord> log_;
  bool recording_ = true;
  bool pacing_ = false;               // under mutex_
  // Counts what ends the pacer's sleep: pacing_ cleared, or a buffer queued
  // or started. A futex word, not a condition variable: waking from one
  // leaves the mutex marked contended, and the pacer's next unlock would be
  // one more system call per buffer.
  std::atomic<std::uint32_t> pace_wakes_{0};
  std::thread pacer_;                 // joinable while pacing
};

}  // namespace vx::wave

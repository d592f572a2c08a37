/*
 * Implements the in-process test backend. Open creates a shared StreamState, appends it to
 * streams_ and returns a Stream whose calls pass through Record, which logs each call and applies
 * any failure planned by FailNext. Queued buffers wait on their state until Complete (on the
 * caller's thread) or the Pace thread (while real-time pacing is on) takes the front one through
 * CompleteFront. CompleteFront fills capture data or records played bytes, then calls BufferDone
 * with mutex_ released. Every public method takes mutex_. The completing counter and idle_ let
 * Reset and LoseDevice wait for hand-backs running outside the lock, and pace_wakes_ cuts the
 * pacer's sleep short.
 */
#include "platform/wave/VirtualWaveBackend.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

#include "platform/runtime/Futex.h"

namespace vx::wave {

namespace {

// LogText indexes this by the underlying value of VirtualCall, so the entries must stay in the
// enum's declaration order.
constexpr std::array<const char*, 12> kCallNames = {"DeviceCount", "DeviceName", "Open",  "Prepare",
                                                    "Unprepare",   "AddBuffer",  "Write", "Start",
                                                    "Pause",       "Restart",    "Reset", "Close"};

const char* DirectionName(WaveDirection direction) {
  return direction == WaveDirection::Capture ? "Capture" : "Playback";
}

}  // namespace

// Per-stream state, shared by the Stream, streams_ and the pacer's snapshot, so it outlives a
// Close that races a completion; every field is read and written under mutex_.
struct VirtualWaveBackend::StreamState {
  WaveDirection direction;
  std::int64_t device;
  PcmFormat format;
  IWaveBufferDone* done;
  std::deque<WaveHeader*> queue;  // oldest first
  bool running;                   // capture: started; playback: not paused
  std::uint64_t frames = 0;       // capture: frames filled so far
  int completing = 0;             // completions in progress outside the lock
  bool lost = false;              // the device is gone
  // Pacing: when the front buffer is due; none while nothing moves.
  std::optional<std::chrono::steady_clock::time_point> due;

  // Frames are whole blocks (a partial trailing block is dropped), and seconds are frames over the
  // rate: 17640 bytes at BlockAlign 4 is 4410 frames, which at 44100 Hz is 0.1 s.
  std::chrono::steady_clock::duration Duration(const WaveHeader& header) const {
    const std::uint64_t frames = header.dwBufferLength / format.BlockAlign();
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / format.sampleRate));
  }
};

// The IWaveStream given to the front end; each call locks the backend's mutex_ and logs itself
// through Record before acting on the shared state.
class VirtualWaveBackend::Stream final : public IWaveStream {
 public:
  Stream(VirtualWaveBackend& backend, std::shared_ptr<StreamState> state)
      : backend_(backend), state_(std::move(state)) {}

  MMRESULT Prepare(WaveHeader&) override { return Simple(VirtualCall::Prepare); }
  MMRESULT Unprepare(WaveHeader&) override { return Simple(VirtualCall::Unprepare); }
  MMRESULT AddBuffer(WaveHeader& header) override { return Queue(VirtualCall::AddBuffer, header); }
  MMRESULT Write(WaveHeader& header) override { return Queue(VirtualCall::Write, header); }
  MMRESULT Start() override { return SetRunning(VirtualCall::Start, true); }
  MMRESULT Pause() override { return SetRunning(VirtualCall::Pause, false); }
  MMRESULT Restart() override { return SetRunning(VirtualCall::Restart, true); }

  // Swapping the queue out under the lock means no later completion can take those buffers; they
  // are handed back here after the lock is dropped, with 0 bytes recorded.
  MMRESULT Reset() override {
    std::deque<WaveHeader*> handed;
    {
      std::unique_lock guard(backend_.mutex_);
      const MMRESULT result = Log(VirtualCall::Reset);
      if (result != MMSYSERR_NOERROR) return result;
      // Only capture stops; a playback stream keeps its running or paused flag, as the Reset
      // contract requires.
      if (state_->direction == WaveDirection::Capture) state_->running = false;
      handed.swap(state_->queue);
      state_->due.reset();
      // The wait releases mutex_ and returns once every CompleteFront or LoseDevice hand-back in
      // progress on this stream has finished. Without it, a buffer being completed outside the
      // lock could be touched after Reset returns.
      backend_.idle_.wait(guard, [&] { return state_->completing == 0; });
    }
    for (WaveHeader* header : handed) state_->done->BufferDone(*header, 0);
    return MMSYSERR_NOERROR;
  }

  // The state leaves streams_ only on success, so a planned Close failure keeps the stream open
  // and visible to Latest; a pacer snapshot may still hold the erased state until its pass ends.
  MMRESULT Close() override {
    const std::lock_guard guard(backend_.mutex_);
    const MMRESULT result = Log(VirtualCall::Close);
    if (result == MMSYSERR_NOERROR) std::erase(backend_.streams_, state_);
    return result;
  }

 private:
  // Stream calls log the stream's device and format, with flags always 0.
  MMRESULT Log(VirtualCall call) {
    return backend_.Record(call, state_->direction, state_->device, 0, state_->format);
  }
  MMRESULT Simple(VirtualCall call) {
    const std::lock_guard guard(backend_.mutex_);
    return Log(call);
  }
  // What a lost device answers to the calls that need it.
  MMRESULT NeedsDevice(VirtualCall call) {
    MMRESULT result = Log(call);
    if (result == MMSYSERR_NOERROR && state_->lost) {
      result = MMSYSERR_NODRIVER;
      backend_.SetLastResult(result);
    }
    return result;
  }
  // Queues at the back, so the front is always the oldest buffer. The pacer is woken only when it
  // has no deadline for this stream yet.
  MMRESULT Queue(VirtualCall call, WaveHeader& header) {
    const std::lock_guard guard(backend_.mutex_);
    const MMRESULT result = NeedsDevice(call);
    if (result == MMSYSERR_NOERROR) {
      state_->queue.push_back(&header);
      // A stream with a buffer due is paced already: its deadline stands.
      if (!state_->due) backend_.WakePacer();
    }
    return result;
  }
  // Start and Restart set running and Pause clears it, each unconditionally. The pacer is always
  // woken: a started stream needs a first deadline, and a paused one has its deadline dropped on
  // the next pass.
  MMRESULT SetRunning(VirtualCall call, bool running) {
    const std::lock_guard guard(backend_.mutex_);
    const MMRESULT result = NeedsDevice(call);
    if (result == MMSYSERR_NOERROR) {
      state_->running = running;
      backend_.WakePacer();
    }
    return result;
  }

  VirtualWaveBackend& backend_;
  const std::shared_ptr<StreamState> state_;
};

// Frame 3 in channel 1 gives 3 × 2 + 1 = 7, so every sample tells its frame and channel apart.
VirtualWaveBackend::VirtualWaveBackend()
    : signal_([](std::uint64_t frame, std::uint32_t channel) {
        return static_cast<std::int32_t>(frame * 2 + channel);
      }) {}

// Stops and joins the pacer before any member is destroyed, since Pace uses mutex_, streams_ and
// the rest through this.
VirtualWaveBackend::~VirtualWaveBackend() {
  SetRealTime(false);
}

// The flag changes under the lock, but the join happens outside it, because the pacer must take
// mutex_ to see pacing_ false and return. The wake after the lock ends a pacer's sleep so it
// notices the change. Asking for the current state does nothing.
void VirtualWaveBackend::SetRealTime(bool on) {
  std::thread ended;
  {
    const std::lock_guard guard(mutex_);
    if (pacing_ == on) return;
    pacing_ = on;
    if (on) {
      pacer_ = std::thread([this] { Pace(); });
    } else {
      ended = std::move(pacer_);
    }
  }
  WakePacer();
  if (ended.joinable()) ended.join();
}

// Turning recording off also discards the log and the played bytes; played_buffers_ keeps counting
// regardless.
void VirtualWaveBackend::SetRecording(bool on) {
  const std::lock_guard guard(mutex_);
  recording_ = on;
  if (!on) {
    log_.clear();
    played_.clear();
  }
}

// Rewrites the record that Record has just pushed for the current call; nothing is logged while
// recording is off.
void VirtualWaveBackend::SetLastResult(MMRESULT result) {
  if (recording_) log_.back().result = result;
}

// Each deadline after the first is the previous deadline plus the next buffer's duration, not now
// plus it, so lateness does not accumulate. With 0.1 s buffers first due at t0 + 0.1, the next is
// due at t0 + 0.2 even if the first completed at t0 + 0.13. One buffer per stream completes per
// pass; a stream that has fallen behind keeps a past deadline, so the next pass follows at once.
void VirtualWaveBackend::Pace() {
  using Clock = std::chrono::steady_clock;
  std::unique_lock guard(mutex_);
  while (pacing_) {
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> next;
    // A copy: completions give the lock up, and streams may close meanwhile.
    const std::vector<std::shared_ptr<StreamState>> streams = streams_;
    for (const std::shared_ptr<StreamState>& state : streams) {
      if (!state->running || state->queue.empty()) {
        state->due.reset();
        continue;
      }
      // A stream that just got moving is first due one buffer's duration from now.
      if (!state->due) state->due = now + state->Duration(*state->queue.front());
      if (now >= *state->due) {
        // CompleteFront drops the lock, so running and the queue are checked again afterwards: a
        // Reset, Pause or new buffer may have come in meanwhile.
        CompleteFront(guard, *state);
        if (state->running && !state->queue.empty()) {
          *state->due += state->Duration(*state->queue.front());
        } else {
          state->due.reset();
        }
      }
      if (state->due && (!next || *state->due < *next)) next = state->due;
    }
    // pacing_ may have been cleared while a completion had the lock released.
    if (!pacing_) break;
    // Read under the lock: a wake given after it ends the sleep at once.
    const std::uint32_t wakes = pace_wakes_.load();
    guard.unlock();
    // Sleeps until the earliest deadline found in this pass, or until pace_wakes_ differs from the
    // count read under the lock.
    runtime::futex::WaitUntil(pace_wakes_, wakes, next);
    guard.lock();
  }
}

// The count goes up before the wake, so a pacer that read the old count but has not yet gone to
// sleep finds the word changed and does not sleep. Callers may hold mutex_ or not.
void VirtualWaveBackend::WakePacer() {
  pace_wakes_.fetch_add(1);
  runtime::futex::Wake(pace_wakes_, 1);
}

// Replaces the list that Open and DeviceName check against from then on; streams already open keep
// their numbers.
void VirtualWaveBackend::SetDevices(WaveDirection direction, std::vector<std::string> names) {
  const std::lock_guard guard(mutex_);
  devices_[direction] = std::move(names);
}

// Clearing period_ matters because FillCapture uses any non-empty period_ in place of signal_.
void VirtualWaveBackend::SetSignal(Signal signal) {
  const std::lock_guard guard(mutex_);
  signal_ = std::move(signal);
  period_.clear();
}

void VirtualWaveBackend::SetPeriodicSignal(std::vector<std::int32_t> period) {
  const std::lock_guard guard(mutex_);
  // An empty period becomes one frame of 0, which keeps period_ non-empty so silence still
  // overrides signal_.
  period_ = period.empty() ? std::vector<std::int32_t>{0} : std::move(period);
}

void VirtualWaveBackend::SetBytesRecorded(std::optional<std::uint32_t> bytes) {
  const std::lock_guard guard(mutex_);
  bytes_recorded_ = bytes;
}

// One plan per call kind: a new plan replaces any earlier one for the same call.
void VirtualWaveBackend::FailNext(VirtualCall call, MMRESULT code, int times,
                                  std::optional<std::int64_t> device, int after) {
  const std::lock_guard guard(mutex_);
  failures_[call] = {code, times, device, after};
}

// Only calls of this kind on the planned device, or on any device when none was given, count down
// the plan. after is spent first, then times. With after 1 and times 2, the first matching call
// succeeds, the next two fail, and later ones succeed. The record is pushed with the answer either
// way.
MMRESULT VirtualWaveBackend::Record(VirtualCall call, WaveDirection direction, std::int64_t device,
                                    std::uint32_t flags, const PcmFormat& format) {
  MMRESULT result = MMSYSERR_NOERROR;
  const auto failure = failures_.find(call);
  if (failure != failures_.end() && failure->second.times > 0 &&
      (!failure->second.device || *failure->second.device == device)) {
    if (failure->second.after > 0) {
      --failure->second.after;
    } else {
      result = failure->second.code;
      --failure->second.times;
    }
  }
  if (recording_) log_.push_back({call, direction, device, flags, format, result});
  return result;
}

// Searches from the back, so the most recently opened stream of the direction wins; closed streams
// are no longer in streams_.
std::shared_ptr<VirtualWaveBackend::StreamState> VirtualWaveBackend::Latest(
    WaveDirection direction) {
  for (auto it = streams_.rbegin(); it != streams_.rend(); ++it) {
    if ((*it)->direction == direction) return *it;
  }
  return nullptr;
}

// A planned failure is logged, but the count is returned regardless.
std::uint32_t VirtualWaveBackend::DeviceCount(WaveDirection direction) {
  const std::lock_guard guard(mutex_);
  Record(VirtualCall::DeviceCount, direction, -1, 0, {});
  return static_cast<std::uint32_t>(devices_[direction].size());
}

// A planned failure is answered before the range check; a number past the current list gives
// BADDEVICEID.
MMRESULT VirtualWaveBackend::DeviceName(WaveDirection direction, std::uint32_t device,
                                        std::string& name) {
  const std::lock_guard guard(mutex_);
  const MMRESULT result = Record(VirtualCall::DeviceName, direction, device, 0, {});
  if (result != MMSYSERR_NOERROR) return result;
  const std::vector<std::string>& names = devices_[direction];
  if (device >= names.size()) return MMSYSERR_BADDEVICEID;
  name = names[device];
  return MMSYSERR_NOERROR;
}

// The default device is logged as -1 and accepted even with an empty list. The format is not
// checked, and the range check follows Record so a planned failure takes precedence. A playback
// stream opens running; a capture stream waits for Start.
MMRESULT VirtualWaveBackend::Open(WaveDirection direction, std::optional<std::uint32_t> device,
                                  const PcmFormat& format, std::uint32_t flags,
                                  IWaveBufferDone& done, std::unique_ptr<IWaveStream>& stream) {
  const std::lock_guard guard(mutex_);
  const std::int64_t number = device ? std::int64_t{*device} : -1;
  MMRESULT result = Record(VirtualCall::Open, direction, number, flags, format);
  if (result == MMSYSERR_NOERROR && device && *device >= devices_[direction].size()) {
    result = MMSYSERR_BADDEVICEID;
    SetLastResult(result);
  }
  if (result != MMSYSERR_NOERROR) return result;
  // Positional initialisers in the order of StreamState's fields, so a field added there must be
  // added here in the same place.
  auto state = std::make_shared<StreamState>(StreamState{direction,
                                                         number,
                                                         format,
                                                         &done,
                                                         {},
                                                         direction == WaveDirection::Playback,
                                                         0,
                                                         0,
                                                         false,
                                                         std::nullopt});
  streams_.push_back(state);
  stream = std::make_unique<Stream>(*this, std::move(state));
  return MMSYSERR_NOERROR;
}

// Writes frames × channels samples of kWidth bytes each, little-endian, keeping each sample's low
// bits: a 24-bit store of −1 writes FF FF FF. Bytes past the last whole frame stay as they were.
// Because firstFrame is the stream's running frame count, the signal continues across buffers.
// With a period of 44100, a buffer starting at frame 88210 begins at phase 10.
void VirtualWaveBackend::FillCapture(const StreamState& state, WaveHeader& header,
                                     std::uint64_t firstFrame) {
  const std::uint32_t channels = state.format.channels;
  const std::uint32_t frames = header.dwBufferLength / state.format.BlockAlign();
  // The width fixed at compile time: each sample is a few stores, not a loop.
  const auto fill = [&]<std::uint32_t kWidth>() {
    std::uint8_t* out = header.lpData;
    const auto store = [&out](std::int32_t sample) {
      const auto value = static_cast<std::uint32_t>(sample);
      for (std::uint32_t byte = 0; byte < kWidth; ++byte) *out++ = (value >> (8 * byte)) & 0xFF;
    };
    if (period_.empty()) {
      for (std::uint32_t frame = 0; frame < frames; ++frame) {
        for (std::uint32_t channel = 0; channel < channels; ++channel)
          store(signal_(firstFrame + frame, channel));
      }
      return;
    }
    std::size_t phase = firstFrame % period_.size();
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
      for (std::uint32_t channel = 0; channel < channels; ++channel) store(period_[phase]);
      if (++phase == period_.size()) phase = 0;
    }
  };
  switch (state.format.containerBits) {  // 8, 16, 24 or 32: an opened format was parsed
    case 8:
      return fill.template operator()<1>();
    case 16:
      return fill.template operator()<2>();
    case 24:
      return fill.template operator()<3>();
    default:
      return fill.template operator()<4>();
  }
}

// completing is raised before the lock is dropped, so a Reset on this stream waits for this
// buffer. frames advances so the next capture buffer continues the signal. BufferDone runs without
// mutex_, so the front end's callback may call back into the backend. A playback buffer reports 0
// bytes.
void VirtualWaveBackend::CompleteFront(std::unique_lock<std::mutex>& guard, StreamState& state) {
  WaveHeader* header = state.queue.front();
  state.queue.pop_front();
  ++state.completing;
  std::uint32_t bytes = 0;
  if (state.direction == WaveDirection::Capture) {
    // The signal runs under the lock, so it may not call the backend.
    FillCapture(state, *header, state.frames);
    state.frames += header->dwBufferLength / state.format.BlockAlign();
    // Passed on as given, even above the buffer's length; the front end clamps it.
    bytes = bytes_recorded_.value_or(header->dwBufferLength);
  } else {
    if (recording_) {
      played_.insert(played_.end(), header->lpData, header->lpData + header->dwBufferLength);
    }
    ++played_buffers_;
  }
  guard.unlock();
  state.done->BufferDone(*header, bytes);
  guard.lock();
  --state.completing;
  // All waiters are woken, since any Reset waiting on any stream shares idle_.
  idle_.notify_all();
}

// Locks again for each buffer and looks up the latest stream each time, so a stream closed or
// stopped by a callback is seen. It stops early and answers how many were handed back: a count of
// 3 with 2 queued answers 2.
std::size_t VirtualWaveBackend::Complete(WaveDirection direction, std::size_t count) {
  std::size_t completed = 0;
  for (; completed < count; ++completed) {
    std::unique_lock guard(mutex_);
    const std::shared_ptr<StreamState> state = Latest(direction);
    if (!state || !state->running || state->queue.empty()) break;
    CompleteFront(guard, *state);
  }
  return completed;
}

// completing stays raised across the whole hand-back, so a concurrent Reset waits until every
// buffer is back. The stream stays in streams_ until Close, and running is cleared in both
// directions, so IsHeld answers true afterwards.
void VirtualWaveBackend::LoseDevice(WaveDirection direction) {
  std::shared_ptr<StreamState> state;
  std::deque<WaveHeader*> handed;
  {
    std::unique_lock guard(mutex_);
    state = Latest(direction);
    if (!state) return;
    state->lost = true;
    state->running = false;
    handed.swap(state->queue);
    state->due.reset();
    ++state->completing;  // a reset meanwhile waits until every buffer is back
  }
  for (WaveHeader* header : handed) state->done->BufferDone(*header, 0);
  const std::lock_guard guard(mutex_);
  --state->completing;
  idle_.notify_all();
}

std::size_t VirtualWaveBackend::Queued(WaveDirection direction) {
  const std::lock_guard guard(mutex_);
  const std::shared_ptr<StreamState> state = Latest(direction);
  return state ? state->queue.size() : 0;
}

std::size_t VirtualWaveBackend::OpenStreams(WaveDirection direction) {
  const std::lock_guard guard(mutex_);
  return static_cast<std::size_t>(std::count_if(
      streams_.begin(), streams_.end(), [&](const auto& s) { return s->direction == direction; }));
}

bool VirtualWaveBackend::IsHeld(WaveDirection direction) {
  const std::lock_guard guard(mutex_);
  const std::shared_ptr<StreamState> state = Latest(direction);
  // True for a lost stream too, since losing it clears running; false when none is open.
  return state && !state->running;
}

std::vector<std::uint8_t> VirtualWaveBackend::Played() {
  const std::lock_guard guard(mutex_);
  return played_;
}

std::size_t VirtualWaveBackend::PlayedBuffers() {
  const std::lock_guard guard(mutex_);
  return played_buffers_;
}

std::vector<VirtualCallRecord> VirtualWaveBackend::Log() {
  const std::lock_guard guard(mutex_);
  return log_;
}

// Counts only logged calls, so the answer is 0 while recording is off or after ClearLog.
std::size_t VirtualWaveBackend::Count(VirtualCall call) {
  const std::lock_guard guard(mutex_);
  return static_cast<std::size_t>(
      std::count_if(log_.begin(), log_.end(), [&](const auto& r) { return r.call == call; }));
}

// Log returns a copy under the lock, so the formatting runs unlocked; snprintf cuts any line
// longer than the buffer.
std::string VirtualWaveBackend::LogText() {
  std::string text;
  for (const VirtualCallRecord& r : Log()) {
    char line[160];
    const PcmFormat& f = r.format;
    // Fields in order: call, direction, device, flags in hex, rate, channels, valid/container
    // bits, result.
    std::snprintf(line, sizeof line, "%s %s %lld 0x%X %u %u %u/%u -> %u\n",
                  kCallNames[static_cast<std::size_t>(r.call)], DirectionName(r.direction),
                  static_cast<long long>(r.device), r.flags, f.sampleRate, f.channels, f.validBits,
                  f.containerBits, r.result);
    text += line;
  }
  return text;
}

void VirtualWaveBackend::ClearLog() {
  const std::lock_guard guard(mutex_);
  log_.clear();
}

}  // namespace vx::wave

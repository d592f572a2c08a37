#include "platform/wave/AlsaWaveBackend.h"

#include <alsa/asoundlib.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Diagnostics.h"
#include "platform/wave/WaveDevices.h"

namespace vx::wave {

namespace {

// The ring buffer asked for: long enough to ride out a scheduling hiccup,
// short enough that a played buffer is handed back close to when it sounds.
constexpr unsigned kLatencyMicroseconds = 30000;
constexpr int kWaitMilliseconds = 10;  // how long a transfer waits for the device at most

MMRESULT FromAlsaError(int error) {
  switch (-error) {
    case EBUSY:
      return MMSYSERR_ALLOCATED;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return MMSYSERR_BADDEVICEID;
    case ENOMEM:
      return MMSYSERR_NOMEM;
    case EINVAL:
      return WAVERR_BADFORMAT;
    default:
      return MMSYSERR_ERROR;
  }
}

snd_pcm_format_t SampleFormatOf(const PcmFormat& format) {
  switch (format.containerBits) {
    case 8:
      return SND_PCM_FORMAT_U8;
    case 16:
      return SND_PCM_FORMAT_S16_LE;
    case 24:
      return SND_PCM_FORMAT_S24_3LE;
    default:
      return SND_PCM_FORMAT_S32_LE;
  }
}

// ALSA's messages on this thread since ForgetAlsaMessages, "; " between
// them, as many as fit; empty: none. ALSA also announces what it recovers
// from (an overrun), which is no failure: the messages are only shown with a
// failure's line.
thread_local char alsaMessages[512];

void ForgetAlsaMessages() {
  alsaMessages[0] = '\0';
}

// ALSA's error handler: keeps the message instead of writing to stderr.
void KeepAlsaMessage(const char*, int, const char*, int, const char* format, ...) {
  std::size_t used = std::strlen(alsaMessages);
  if (used > 0) {
    std::strncat(alsaMessages, "; ", sizeof alsaMessages - used - 1);
    used = std::strlen(alsaMessages);
  }
  if (used + 1 >= sizeof alsaMessages) return;  // full
  va_list args;
  va_start(args, format);
  std::vsnprintf(alsaMessages + used, sizeof alsaMessages - used, format, args);
  va_end(args);
}

std::string DirectionName(WaveDirection direction) {
  return direction == WaveDirection::Capture ? "capture" : "playback";
}

// What the backend shares with its streams, which may outlive it a little:
// the last failure, and the test seams.
class SharedState {
 public:
  std::atomic<int> failNextTransfer{0};
  std::atomic<bool> failNextRecovery{false};

  AlsaError LastError() {
    const std::lock_guard guard(mutex_);
    return last_error_;
  }

  // Keeps `failure` as the last one and writes its line. With no lock of a
  // stream held: the channel's sink is not ours to wait for.
  void Fail(AlsaError failure) {
    std::string line = "ALSA " + DirectionName(failure.direction);
    line += failure.device.empty() ? " devices" : " device \"" + failure.device + "\"";
    line += ": " + failure.call + " failed: " + failure.text + " (" + std::to_string(failure.code) +
            ")";
    if (!failure.messages.empty()) line += "; ALSA: " + failure.messages;
    {
      const std::lock_guard guard(mutex_);
      last_error_ = std::move(failure);
    }
    WriteDiagnostic(line);
  }

 private:
  std::mutex mutex_;  // guards last_error_
  AlsaError last_error_;
};

// The failure of `call`, which answered `code`, with ALSA's messages about it.
AlsaError Failure(WaveDirection direction, const std::string& device, const char* call, int code) {
  return {direction, device, call, code, snd_strerror(code), alsaMessages};
}

struct AlsaDevice {
  std::string shown;  // the name users choose it by
  std::string alsa;   // the name it is opened by
};

// A hint's description on one line: "card, device".
std::string OneLine(std::string text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += ", ";
    } else {
      line += c;
    }
  }
  return line;
}

// The PCMs ALSA lists for `direction`, the default and null devices left out.
std::vector<AlsaDevice> ListDevices(WaveDirection direction, SharedState& shared) {
  std::vector<AlsaDevice> devices;
  void** hints = nullptr;
  ForgetAlsaMessages();
  if (const int error = snd_device_name_hint(-1, "pcm", &hints); error < 0) {
    shared.Fail(Failure(direction, "", "snd_device_name_hint", error));
    return devices;
  }
  if (hints == nullptr) return devices;
  const char* wanted = direction == WaveDirection::Capture ? "Input" : "Output";
  for (void** hint = hints; *hint != nullptr; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* description = snd_device_name_get_hint(*hint, "DESC");
    char* ioid = snd_device_name_get_hint(*hint, "IOID");  // null: both directions
    if (name != nullptr && (ioid == nullptr || std::strcmp(ioid, wanted) == 0) &&
        std::strcmp(name, "default") != 0 && std::strcmp(name, "null") != 0) {
      devices.push_back({description != nullptr ? OneLine(description) : name, name});
    }
    std::free(name);
    std::free(description);
    std::free(ioid);
  }
  snd_device_name_free_hint(hints);
  // Names are how users and stored settings choose a device: each is unique.
  std::map<std::string, int> uses;
  for (const AlsaDevice& device : devices) ++uses[device.shown];
  for (AlsaDevice& device : devices) {
    if (uses[device.shown] > 1) device.shown += " (" + device.alsa + ")";
  }
  return devices;
}

// The name to open: a raw hardware device goes through the plug layer.
std::string OpenName(const std::string& alsa) {
  return alsa.rfind("hw:", 0) == 0 ? "plug" + alsa : alsa;
}

// One open PCM and the thread that moves samples between it and the queued buffers.
//
// Locks, outermost first: pcm_mutex_ (every call on the PCM; a transfer holds
// it for at most one wait of kWaitMilliseconds), mutex_ (the queue and the
// flags). The thread hands a finished buffer back, and writes the line of the
// failure that lost the device, with neither held.
class AlsaStream final : public IWaveStream {
 public:
  AlsaStream(snd_pcm_t* pcm, std::string name, WaveDirection direction, const PcmFormat& format,
             IWaveBufferDone& done, std::shared_ptr<SharedState> shared)
      : pcm_(pcm),
        name_(std::move(name)),
        direction_(direction),
        capture_(direction == WaveDirection::Capture),
        block_align_(format.BlockAlign()),
        done_(done),
        shared_(std::move(shared)),
        running_(!capture_),
        thread_([this] { Run(); }) {
    pthread_setname_np(thread_.native_handle(), capture_ ? "alsa.capture" : "alsa.playback");
  }

  ~AlsaStream() override {
    {
      const std::lock_guard guard(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
    snd_pcm_close(pcm_);
  }

  MMRESULT Prepare(WaveHeader& header) override {
    return header.dwBufferLength < block_align_ ? MMSYSERR_INVALPARAM : MMSYSERR_NOERROR;
  }
  MMRESULT Unprepare(WaveHeader&) override { return MMSYSERR_NOERROR; }
  MMRESULT AddBuffer(WaveHeader& header) override { return Queue(header); }
  MMRESULT Write(WaveHeader& header) override { return Queue(header); }
  MMRESULT Start() override { return SetRunning(true); }

  MMRESULT Pause() override {
    if (const MMRESULT result = SetRunning(false); result != MMSYSERR_NOERROR) return result;
    const std::lock_guard pcm(pcm_mutex_);
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING) {
      // A device that cannot pause drops what it holds; the next transfer
      // after the restart prepares it again.
      if (snd_pcm_pause(pcm_, 1) < 0) snd_pcm_drop(pcm_);
    }
    return MMSYSERR_NOERROR;
  }

  MMRESULT Restart() override {
    if (Lost()) return MMSYSERR_NODRIVER;
    {
      const std::lock_guard pcm(pcm_mutex_);
      if (snd_pcm_state(pcm_) == SND_PCM_STATE_PAUSED) snd_pcm_pause(pcm_, 0);
    }
    return SetRunning(true);
  }

  MMRESULT Reset() override {
    std::deque<WaveHeader*> handed;
    bool lost = false;
    {
      std::unique_lock guard(mutex_);
      handed.swap(queue_);
      offset_ = 0;
      if (capture_) running_ = false;
      // The buffer in transfer or being handed back is left alone from here on.
      idle_.wait(guard, [&] { return !busy_; });
      lost = failure_.has_value();
    }
    if (!lost) {
      // The next transfer prepares the device again (Transfer), where a
      // failure to do so is the device's loss.
      const std::lock_guard pcm(pcm_mutex_);
      snd_pcm_drop(pcm_);
    }
    for (WaveHeader* header : handed) done_.BufferDone(*header, 0);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close() override { return MMSYSERR_NOERROR; }  // the destructor closes

 private:
  bool Lost() {
    const std::lock_guard guard(mutex_);
    return failure_.has_value();
  }

  MMRESULT Queue(WaveHeader& header) {
    {
      const std::lock_guard guard(mutex_);
      if (failure_) return MMSYSERR_NODRIVER;
      queue_.push_back(&header);
    }
    changed_.notify_all();
    return MMSYSERR_NOERROR;
  }

  MMRESULT SetRunning(bool running) {
    {
      const std::lock_guard guard(mutex_);
      if (failure_) return MMSYSERR_NODRIVER;
      running_ = running;
    }
    changed_.notify_all();
    return MMSYSERR_NOERROR;
  }

  void Run() {
    std::unique_lock guard(mutex_);
    while (true) {
      changed_.wait(guard, [&] { return quit_ || (running_ && !failure_ && !queue_.empty()); });
      if (quit_) return;
      WaveHeader* header = queue_.front();
      const std::uint32_t offset = offset_;
      busy_ = true;
      guard.unlock();
      AlsaError failure;
      const snd_pcm_sframes_t frames = Transfer(*header, offset, failure);
      guard.lock();
      if (frames < 0) {
        HandBackLost(guard, std::move(failure));
      } else if (!queue_.empty() && queue_.front() == header) {  // else: reset meanwhile
        offset_ += static_cast<std::uint32_t>(frames) * block_align_;
        if (header->dwBufferLength - offset_ < block_align_) {
          queue_.pop_front();
          const std::uint32_t bytes = offset_;
          offset_ = 0;
          guard.unlock();
          done_.BufferDone(*header, capture_ ? bytes : 0);
          guard.lock();
        }
      }
      busy_ = false;
      idle_.notify_all();
    }
  }

  // Under mutex_ (given up meanwhile): the device is gone through `failure`,
  // whose line is written; every queued buffer goes back once, and the
  // thread waits for the close.
  void HandBackLost(std::unique_lock<std::mutex>& guard, AlsaError failure) {
    failure_ = failure;
    std::deque<WaveHeader*> handed;
    handed.swap(queue_);
    offset_ = 0;
    guard.unlock();
    shared_->Fail(std::move(failure));
    for (WaveHeader* header : handed) done_.BufferDone(*header, 0);
    guard.lock();
  }

  // Moves what the device can take or give now (waiting a little for it)
  // between the PCM and `header` from byte `offset`; answers the frames
  // moved, or −1 when the device is lost, with `failure` set.
  snd_pcm_sframes_t Transfer(WaveHeader& header, std::uint32_t offset, AlsaError& failure) {
    const std::lock_guard pcm(pcm_mutex_);
    ForgetAlsaMessages();
    snd_pcm_state_t state = snd_pcm_state(pcm_);
    if (state == SND_PCM_STATE_DISCONNECTED) return Recover("snd_pcm_state", -ENODEV, failure);
    if (state == SND_PCM_STATE_SETUP) {  // after a reset, or a pause that dropped
      if (const int error = snd_pcm_prepare(pcm_); error < 0) {
        return Recover("snd_pcm_prepare", error, failure);
      }
      state = SND_PCM_STATE_PREPARED;
    }
    // A capture device in an overrun is started by the recovery its read meets.
    if (capture_ && state == SND_PCM_STATE_PREPARED) {
      if (const int error = snd_pcm_start(pcm_); error < 0) {
        return Recover("snd_pcm_start", error, failure);
      }
    }
    const char* const transfer = capture_ ? "snd_pcm_readi" : "snd_pcm_writei";
    if (const int injected = shared_->failNextTransfer.exchange(0); injected < 0) {
      return Recover(transfer, injected, failure);
    }
    const int ready = snd_pcm_wait(pcm_, kWaitMilliseconds);
    if (ready < 0) return Recover("snd_pcm_wait", ready, failure);
    if (ready == 0) return 0;
    std::uint8_t* data = header.lpData + offset;
    const snd_pcm_uframes_t wanted = (header.dwBufferLength - offset) / block_align_;
    const snd_pcm_sframes_t moved =
        capture_ ? snd_pcm_readi(pcm_, data, wanted) : snd_pcm_writei(pcm_, data, wanted);
    if (moved == -EAGAIN) return 0;
    if (moved < 0) return Recover(transfer, static_cast<int>(moved), failure);
    return moved;
  }

  // `call` answered `error`. After an overrun, underrun or suspend the device
  // is made ready again (answers 0); anything else, or a recovery that fails,
  // means the device is gone (answers −1 with `failure` set).
  snd_pcm_sframes_t Recover(const char* call, int error, AlsaError& failure) {
    if (error != -EPIPE && error != -ESTRPIPE && error != -EINTR) {
      failure = Failure(direction_, name_, call, error);
      return -1;
    }
    // Not silent: ALSA's account of a failing recovery is kept (alsaMessages).
    const int recovered =
        shared_->failNextRecovery.exchange(false) ? -ENODEV : snd_pcm_recover(pcm_, error, 0);
    if (recovered < 0) {
      failure = Failure(direction_, name_, "snd_pcm_recover", recovered);
      return -1;
    }
    return 0;
  }

  snd_pcm_t* const pcm_;
  const std::string name_;  // the ALSA name it was opened by
  const WaveDirection direction_;
  const bool capture_;
  const std::uint32_t block_align_;
  IWaveBufferDone& done_;
  const std::shared_ptr<SharedState> shared_;

  std::mutex pcm_mutex_;
  std::mutex mutex_;
  std::condition_variable changed_;   // queue, running or quit changed
  std::condition_variable idle_;      // busy_ cleared
  std::deque<WaveHeader*> queue_;     // oldest first; the front is in transfer
  std::uint32_t offset_ = 0;          // bytes of the front buffer moved so far
  bool running_;                      // capture: started; playback: not paused
  bool busy_ = false;                 // the thread works on the front buffer outside mutex_
  std::optional<AlsaError> failure_;  // set once the device is gone: what lost it
  bool quit_ = false;
  std::thread thread_;  // last: it starts once everything else exists
};

class AlsaBackend final : public AlsaWaveBackend {
 public:
  AlsaBackend() { snd_lib_error_set_handler(KeepAlsaMessage); }

  std::uint32_t DeviceCount(WaveDirection direction) override {
    std::vector<AlsaDevice> devices = ListDevices(direction, *shared_);
    const std::lock_guard guard(mutex_);
    lists_[direction] = std::move(devices);
    return static_cast<std::uint32_t>(lists_[direction].size());
  }

  MMRESULT DeviceName(WaveDirection direction, std::uint32_t device, std::string& name) override {
    AlsaDevice found;
    if (const MMRESULT result = Listed(direction, device, found); result != MMSYSERR_NOERROR) {
      return result;
    }
    name = found.shown;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Open(WaveDirection direction, std::optional<std::uint32_t> device,
                const PcmFormat& format, std::uint32_t, IWaveBufferDone& done,
                std::unique_ptr<IWaveStream>& stream) override {
    std::string name = "default";
    if (device) {
      AlsaDevice found;
      if (const MMRESULT result = Listed(direction, *device, found); result != MMSYSERR_NOERROR) {
        return result;
      }
      name = OpenName(found.alsa);
    }
    snd_pcm_t* pcm = nullptr;
    const snd_pcm_stream_t kind =
        direction == WaveDirection::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
    ForgetAlsaMessages();
    int error = snd_pcm_open(&pcm, name.c_str(), kind, SND_PCM_NONBLOCK);
    if (error < 0) {
      shared_->Fail(Failure(direction, name, "snd_pcm_open", error));
      return FromAlsaError(error);
    }
    error = snd_pcm_set_params(pcm, SampleFormatOf(format), SND_PCM_ACCESS_RW_INTERLEAVED,
                               format.channels, format.sampleRate, 1, kLatencyMicroseconds);
    if (error < 0) {
      shared_->Fail(Failure(direction, name, "snd_pcm_set_params", error));
      snd_pcm_close(pcm);
      return error == -EINVAL ? WAVERR_BADFORMAT : FromAlsaError(error);
    }
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    if (snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) == 0) {
      last_buffer_time_ =
          static_cast<unsigned>(std::uint64_t{bufferFrames} * 1000000 / format.sampleRate);
    }
    try {
      stream = std::make_unique<AlsaStream>(pcm, name, direction, format, done, shared_);
    } catch (...) {
      DiagnoseGiveUp("Starting the thread of ALSA " + DirectionName(direction) + " device \"" +
                     name + "\"");
      snd_pcm_close(pcm);
      return MMSYSERR_NOMEM;
    }
    return MMSYSERR_NOERROR;
  }

  AlsaError LastError() override { return shared_->LastError(); }
  unsigned LastBufferTime() override { return last_buffer_time_; }
  void FailNextTransfer(int error) override { shared_->failNextTransfer = error; }
  void FailNextRecovery() override { shared_->failNextRecovery = true; }

 private:
  // Device `device` of the last list of `direction` (listed now when none was).
  MMRESULT Listed(WaveDirection direction, std::uint32_t device, AlsaDevice& found) {
    {
      const std::lock_guard guard(mutex_);
      if (lists_.contains(direction)) {
        const std::vector<AlsaDevice>& list = lists_[direction];
        if (device >= list.size()) return MMSYSERR_BADDEVICEID;
        found = list[device];
        return MMSYSERR_NOERROR;
      }
    }
    DeviceCount(direction);
    return Listed(direction, device, found);
  }

  std::mutex mutex_;                                        // guards lists_
  std::map<WaveDirection, std::vector<AlsaDevice>> lists_;  // the last enumeration
  std::atomic<unsigned> last_buffer_time_{0};
  const std::shared_ptr<SharedState> shared_ = std::make_shared<SharedState>();
};

}  // namespace

std::shared_ptr<AlsaWaveBackend> CreateAlsaWaveBackend() {
  return std::make_shared<AlsaBackend>();
}

void InstallAlsaWaveBackend() {
  InstallWaveBackend(CreateAlsaWaveBackend());
}

}  // namespace vx::wave

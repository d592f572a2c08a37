#include "platform/wave/AlsaWaveBackend.h"

#include <alsa/asoundlib.h>
#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/wave/WaveDevices.h"

namespace vx::wave {

namespace {

constexpr unsigned kLatencyMicroseconds = 100000;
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

// The PCM names ALSA lists for `direction`, the default and null devices left out.
std::vector<std::string> ListDevices(WaveDirection direction) {
  std::vector<std::string> names;
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return names;
  const char* wanted = direction == WaveDirection::Capture ? "Input" : "Output";
  for (void** hint = hints; *hint != nullptr; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* ioid = snd_device_name_get_hint(*hint, "IOID");  // null: both directions
    if (name != nullptr && (ioid == nullptr || std::strcmp(ioid, wanted) == 0) &&
        std::strcmp(name, "default") != 0 && std::strcmp(name, "null") != 0) {
      names.emplace_back(name);
    }
    std::free(name);
    std::free(ioid);
  }
  snd_device_name_free_hint(hints);
  return names;
}

// One open PCM and the thread that moves samples between it and the queued buffers.
//
// Locks, outermost first: pcm_mutex_ (every call on the PCM; a transfer holds
// it for at most one wait of kWaitMilliseconds), mutex_ (the queue and the
// flags). The thread hands a finished buffer back with neither held.
class AlsaStream final : public IWaveStream {
 public:
  AlsaStream(snd_pcm_t* pcm, WaveDirection direction, const PcmFormat& format,
             IWaveBufferDone& done)
      : pcm_(pcm),
        capture_(direction == WaveDirection::Capture),
        block_align_(format.BlockAlign()),
        done_(done),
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
    SetRunning(false);
    const std::lock_guard pcm(pcm_mutex_);
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING) {
      // A device that cannot pause plays out what it holds and then underruns.
      if (snd_pcm_pause(pcm_, 1) < 0) snd_pcm_drop(pcm_);
    }
    return MMSYSERR_NOERROR;
  }

  MMRESULT Restart() override {
    {
      const std::lock_guard pcm(pcm_mutex_);
      if (snd_pcm_state(pcm_) == SND_PCM_STATE_PAUSED) snd_pcm_pause(pcm_, 0);
    }
    return SetRunning(true);
  }

  MMRESULT Reset() override {
    std::deque<WaveHeader*> handed;
    {
      std::unique_lock guard(mutex_);
      handed.swap(queue_);
      offset_ = 0;
      if (capture_) running_ = false;
      // The buffer in transfer or being handed back is left alone from here on.
      idle_.wait(guard, [&] { return !busy_; });
    }
    {
      const std::lock_guard pcm(pcm_mutex_);
      snd_pcm_drop(pcm_);
      snd_pcm_prepare(pcm_);
    }
    for (WaveHeader* header : handed) done_.BufferDone(*header, 0);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Close() override { return MMSYSERR_NOERROR; }  // the destructor closes

 private:
  MMRESULT Queue(WaveHeader& header) {
    {
      const std::lock_guard guard(mutex_);
      queue_.push_back(&header);
    }
    changed_.notify_all();
    return MMSYSERR_NOERROR;
  }

  MMRESULT SetRunning(bool running) {
    {
      const std::lock_guard guard(mutex_);
      running_ = running;
    }
    changed_.notify_all();
    return MMSYSERR_NOERROR;
  }

  void Run() {
    std::unique_lock guard(mutex_);
    while (true) {
      changed_.wait(guard, [&] { return quit_ || (running_ && !queue_.empty()); });
      if (quit_) return;
      WaveHeader* header = queue_.front();
      const std::uint32_t offset = offset_;
      busy_ = true;
      guard.unlock();
      const snd_pcm_sframes_t frames = Transfer(*header, offset);
      guard.lock();
      if (queue_.empty() || queue_.front() != header) {  // reset meanwhile
        busy_ = false;
        idle_.notify_all();
        continue;
      }
      offset_ += static_cast<std::uint32_t>(frames) * block_align_;
      if (header->dwBufferLength - offset_ < block_align_) {
        queue_.pop_front();
        const std::uint32_t bytes = offset_;
        offset_ = 0;
        guard.unlock();
        done_.BufferDone(*header, capture_ ? bytes : 0);
        guard.lock();
      }
      busy_ = false;
      idle_.notify_all();
    }
  }

  // Moves what the device can take or give now (waiting a little for it)
  // between the PCM and `header` from byte `offset`; answers the frames moved.
  snd_pcm_sframes_t Transfer(WaveHeader& header, std::uint32_t offset) {
    const std::lock_guard pcm(pcm_mutex_);
    const snd_pcm_state_t state = snd_pcm_state(pcm_);
    if (state == SND_PCM_STATE_SETUP) snd_pcm_prepare(pcm_);  // after a pause that dropped
    if (capture_ && state != SND_PCM_STATE_RUNNING) snd_pcm_start(pcm_);
    const int ready = snd_pcm_wait(pcm_, kWaitMilliseconds);
    if (ready < 0) return Recover(ready);
    if (ready == 0) return 0;
    std::uint8_t* data = header.lpData + offset;
    const snd_pcm_uframes_t wanted = (header.dwBufferLength - offset) / block_align_;
    const snd_pcm_sframes_t moved =
        capture_ ? snd_pcm_readi(pcm_, data, wanted) : snd_pcm_writei(pcm_, data, wanted);
    if (moved == -EAGAIN) return 0;
    if (moved < 0) return Recover(static_cast<int>(moved));
    return moved;
  }

  // After an overrun, underrun or suspend: the device is made ready again.
  // A device that is gone is retried no faster than every wait.
  snd_pcm_sframes_t Recover(int error) {
    if (snd_pcm_recover(pcm_, error, 1) < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds));
    }
    return 0;
  }

  snd_pcm_t* const pcm_;
  const bool capture_;
  const std::uint32_t block_align_;
  IWaveBufferDone& done_;

  std::mutex pcm_mutex_;
  std::mutex mutex_;
  std::condition_variable changed_;  // queue, running or quit changed
  std::condition_variable idle_;     // busy_ cleared
  std::deque<WaveHeader*> queue_;    // oldest first; the front is in transfer
  std::uint32_t offset_ = 0;         // bytes of the front buffer moved so far
  bool running_;                     // capture: started; playback: not paused
  bool busy_ = false;                // the thread works on the front buffer outside mutex_
  bool quit_ = false;
  std::thread thread_;  // last: it starts once everything else exists
};

class AlsaBackend final : public IWaveBackend {
 public:
  std::uint32_t DeviceCount(WaveDirection direction) override {
    return static_cast<std::uint32_t>(ListDevices(direction).size());
  }

  MMRESULT DeviceName(WaveDirection direction, std::uint32_t device, std::string& name) override {
    const std::vector<std::string> names = ListDevices(direction);
    if (device >= names.size()) return MMSYSERR_BADDEVICEID;
    name = names[device];
    return MMSYSERR_NOERROR;
  }

  MMRESULT Open(WaveDirection direction, std::optional<std::uint32_t> device,
                const PcmFormat& format, std::uint32_t, IWaveBufferDone& done,
                std::unique_ptr<IWaveStream>& stream) override {
    std::string name = "default";
    if (device) {
      const MMRESULT found = DeviceName(direction, *device, name);
      if (found != MMSYSERR_NOERROR) return found;
    }
    snd_pcm_t* pcm = nullptr;
    const snd_pcm_stream_t kind =
        direction == WaveDirection::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
    int error = snd_pcm_open(&pcm, name.c_str(), kind, SND_PCM_NONBLOCK);
    if (error < 0) return FromAlsaError(error);
    error = snd_pcm_set_params(pcm, SampleFormatOf(format), SND_PCM_ACCESS_RW_INTERLEAVED,
                               format.channels, format.sampleRate, 1, kLatencyMicroseconds);
    if (error < 0) {
      snd_pcm_close(pcm);
      return error == -EINVAL ? WAVERR_BADFORMAT : FromAlsaError(error);
    }
    try {
      stream = std::make_unique<AlsaStream>(pcm, direction, format, done);
    } catch (...) {  // the thread could not be made
      snd_pcm_close(pcm);
      return MMSYSERR_NOMEM;
    }
    return MMSYSERR_NOERROR;
  }
};

}  // namespace

std::shared_ptr<IWaveBackend> CreateAlsaWaveBackend() {
  return std::make_shared<AlsaBackend>();
}

void InstallAlsaWaveBackend() {
  InstallWaveBackend(CreateAlsaWaveBackend());
}

}  // namespace vx::wave

/*
 * Implements the waveIn and waveOut front end over whichever IWaveBackend is installed. A
 * process-wide Registry holds the backend, hands out handles and maps each handle to an
 * OpenDevice. Each call resolves its handle, checks arguments and header flags, and runs the
 * backend call under that device's calls mutex. The OpenDevice is also the IWaveBufferDone the
 * backend calls back: it owns the header flags and the list of queued headers under its state
 * mutex, and turns each hand-back into the direction's done message. A device is registered only
 * after the backend opens it, and removed on Close before the close message.
 */
#include "platform/wave/WaveDevices.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace vx::wave {

namespace {

// Open rejects any flag outside these with INVALFLAG.
constexpr std::uint32_t kKnownFlags = CALLBACK_TYPEMASK | WAVE_ALLOWSYNC | WAVE_MAPPED;

struct Messages {
  std::uint32_t open;
  std::uint32_t done;
  std::uint32_t close;
};

Messages MessagesOf(WaveDirection direction) {
  return direction == WaveDirection::Capture ? Messages{MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_CLOSE}
                                             : Messages{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_CLOSE};
}

// One open device: the backend's stream, the caller's callback and the state
// of the headers handed to it.
class OpenDevice final : public IWaveBufferDone {
 public:
  OpenDevice(WaveHandle handle, WaveDirection direction, WaveCallback callback,
             std::uintptr_t instance, std::shared_ptr<IWaveBackend> backend)
      : handle_(handle),
        direction_(direction),
        callback_(callback),
        instance_(instance),
        backend_(std::move(backend)) {}

  // Lock order: calls, then state; the backend calls BufferDone with neither
  // or with calls held (inside Reset), never with state.
  std::mutex calls;  // serialises the caller's operations on the stream
  std::unique_ptr<IWaveStream> stream;  // under calls; null once closed

  WaveDirection Direction() const { return direction_; }
  IWaveBackend& Backend() const { return *backend_; }

  // The callback is null for a CALLBACK_NULL open, so nothing is sent then; the second parameter
  // is always 0.
  void Notify(std::uint32_t message, std::uintptr_t param1 = 0) const {
    if (callback_ != nullptr) callback_(handle_, message, instance_, param1, 0);
  }

  // The header's flags, read under the state lock.
  std::uint32_t Flags(const WaveHeader& header) {
    // The state lock is needed because BufferDone rewrites the flags from the backend's thread.
    const std::lock_guard guard(state_);
    return header.dwFlags;
  }
  void SetFlags(WaveHeader& header, std::uint32_t set, std::uint32_t clear) {
    const std::lock_guard guard(state_);
    // Clear goes before set: SetFlags(h, WHDR_PREPARED, WHDR_DONE) drops DONE and adds PREPARED.
    header.dwFlags = (header.dwFlags & ~clear) | set;
  }
  bool AnyQueued() {
    const std::lock_guard guard(state_);
    return !queued_.empty();
  }

  // Marks the prepared header as queued; false when it was queued already.
  bool Enqueue(WaveHeader& header) {
    const std::lock_guard guard(state_);
    // The INQUEUE flag, not the list, decides duplicates. Queuing clears DONE and the recorded
    // count left from the previous use.
    if ((header.dwFlags & WHDR_INQUEUE) != 0) return false;
    header.dwFlags = (header.dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    header.dwBytesRecorded = 0;
    queued_.push_back(&header);
    return true;
  }
  // Takes back a header whose queuing the backend refused.
  void Dequeue(WaveHeader& header) {
    const std::lock_guard guard(state_);
    // INQUEUE is cleared only if the header is still listed; a header the backend already handed
    // back before refusing keeps its DONE state.
    if (std::erase(queued_, &header) != 0) header.dwFlags &= ~WHDR_INQUEUE;
  }
  // After a successful reset: hands back what the backend kept, which it must not.
  void HandBackAll() {
    // The list is copied so that BufferDone, which takes state_ itself, runs unlocked; headers
    // handed back meanwhile are skipped by its erase.
    std::vector<WaveHeader*> kept;
    {
      const std::lock_guard guard(state_);
      kept = queued_;
    }
    for (WaveHeader* header : kept) BufferDone(*header, 0);
  }

  void BufferDone(WaveHeader& header, std::uint32_t bytesRecorded) override {
    {
      const std::lock_guard guard(state_);
      // A buffer that is not queued here (handed back twice) is ignored.
      if (std::erase(queued_, &header) == 0) return;
      if (direction_ == WaveDirection::Capture) {
        // The reported count is clamped: 5000 reported on a 4096-byte buffer records 4096.
        header.dwBytesRecorded = std::min(bytesRecorded, header.dwBufferLength);
      }
      header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    // The message goes out after state_ is released, so the callback never runs with state_ held.
    Notify(MessagesOf(direction_).done, reinterpret_cast<std::uintptr_t>(&header));
  }

 private:
  const WaveHandle handle_;
  const WaveDirection direction_;
  const WaveCallback callback_;
  const std::uintptr_t instance_;
  const std::shared_ptr<IWaveBackend> backend_;  // kept while the device is open
  std::mutex state_;                             // guards queued_ and the flags
  std::vector<WaveHeader*> queued_;              // in queue order
};

class Registry {
 public:
  // A function-local static, created once on first use, even from several threads.
  static Registry& Instance() {
    static Registry registry;
    return registry;
  }

  void Install(std::shared_ptr<IWaveBackend> backend) {
    const std::lock_guard guard(mutex_);
    backend_ = std::move(backend);
  }
  std::shared_ptr<IWaveBackend> Backend() {
    const std::lock_guard guard(mutex_);
    return backend_;
  }
  WaveHandle NewHandle() {
    const std::lock_guard guard(mutex_);
    // Handles start at 1, so 0 (what Open writes on failure) never names a device. A handle taken
    // by a failed open is not reused.
    return next_handle_++;
  }
  void Add(WaveHandle handle, std::shared_ptr<OpenDevice> device) {
    const std::lock_guard guard(mutex_);
    devices_.emplace(handle, std::move(device));
  }
  void Remove(WaveHandle handle) {
    std::shared_ptr<OpenDevice> device;  // freed outside the lock
    const std::lock_guard guard(mutex_);
    const auto found = devices_.find(handle);
    if (found == devices_.end()) return;
    device = std::move(found->second);
    devices_.erase(found);
  }
  // The open device `handle` of `direction`; null for any other handle.
  std::shared_ptr<OpenDevice> Find(WaveHandle handle, WaveDirection direction) {
    const std::lock_guard guard(mutex_);
    const auto found = devices_.find(handle);
    if (found == devices_.end() || found->second->Direction() != direction) return nullptr;
    return found->second;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<IWaveBackend> backend_;
  std::map<WaveHandle, std::shared_ptr<OpenDevice>> devices_;
  WaveHandle next_handle_ = 1;
};

// 0 when no backend is installed.
std::uint32_t DeviceCount(WaveDirection direction) {
  const std::shared_ptr<IWaveBackend> backend = Registry::Instance().Backend();
  return backend ? backend->DeviceCount(direction) : 0;
}

MMRESULT DeviceCaps(WaveDirection direction, std::uint32_t device, WaveCaps& caps) {
  const std::shared_ptr<IWaveBackend> backend = Registry::Instance().Backend();
  if (!backend) return MMSYSERR_NODRIVER;
  // Filled separately so the caller's caps change only on success.
  WaveCaps answer;
  const MMRESULT result = backend->DeviceName(direction, device, answer.szPname);
  if (result == MMSYSERR_NOERROR) caps = std::move(answer);
  return result;
}

MMRESULT Open(WaveDirection direction, WaveHandle* handle, std::uint32_t device,
              std::span<const std::uint8_t> record, WaveCallback callback,
              std::uintptr_t instance, std::uint32_t flags) {
  // Checks run in order: handle pointer, flags, callback, format, backend. CALLBACK_FUNCTION with
  // a null callback gives INVALPARAM.
  if (handle == nullptr) return MMSYSERR_INVALPARAM;
  *handle = 0;
  const std::uint32_t callbackType = flags & CALLBACK_TYPEMASK;
  if ((flags & ~kKnownFlags) != 0 ||
      (callbackType != CALLBACK_NULL && callbackType != CALLBACK_FUNCTION)) {
    return MMSYSERR_INVALFLAG;
  }
  if (callbackType == CALLBACK_FUNCTION && callback == nullptr) return MMSYSERR_INVALPARAM;
  const std::optional<PcmFormat> format = ParsePcmFormat(record);
  if (!format) return WAVERR_BADFORMAT;

  Registry& registry = Registry::Instance();
  std::shared_ptr<IWaveBackend> backend = registry.Backend();
  if (!backend) return MMSYSERR_NODRIVER;
  std::optional<std::uint32_t> number;
  // WAVE_MAPPER asks for the default device.
  if (device != WAVE_MAPPER) number = device;

  const WaveHandle newHandle = registry.NewHandle();
  auto opened = std::make_shared<OpenDevice>(
      newHandle, direction, callbackType == CALLBACK_FUNCTION ? callback : nullptr, instance,
      backend);
  std::unique_ptr<IWaveStream> stream;
  MMRESULT result = backend->Open(direction, number, *format, flags, *opened, stream);
  // A backend that claims success without a stream is treated as a failure.
  if (result == MMSYSERR_NOERROR && !stream) result = MMSYSERR_ERROR;
  if (result != MMSYSERR_NOERROR) return result;
  opened->stream = std::move(stream);
  // The device is registered and the handle written before the open message, so the callback can
  // already use the handle.
  registry.Add(newHandle, opened);
  *handle = newHandle;
  opened->Notify(MessagesOf(direction).open);
  return MMSYSERR_NOERROR;
}

// Runs `call` on the open stream of `handle` with the caller's operations
// serialised; INVALHANDLE for an unknown, closed or other-direction handle.
template <class Call>
MMRESULT WithDevice(WaveHandle handle, WaveDirection direction, Call call) {
  const std::shared_ptr<OpenDevice> device = Registry::Instance().Find(handle, direction);
  if (!device) return MMSYSERR_INVALHANDLE;
  const std::lock_guard guard(device->calls);
  // Checked again after locking, since a Close may have reset the stream between Find and the
  // lock.
  if (!device->stream) return MMSYSERR_INVALHANDLE;
  return call(*device);
}

// The same for the header calls, which also need a header of the right size with memory.
template <class Call>
MMRESULT WithHeader(WaveHandle handle, WaveDirection direction, WaveHeader* header,
                    std::uint32_t headerSize, Call call) {
  return WithDevice(handle, direction, [&](OpenDevice& device) {
    if (header == nullptr || headerSize != sizeof(WaveHeader) || header->lpData == nullptr ||
        header->dwBufferLength == 0) {
      return MMSYSERR_INVALPARAM;
    }
    return call(device, *header);
  });
}

MMRESULT PrepareHeader(WaveDirection direction, WaveHandle handle, WaveHeader* header,
                       std::uint32_t headerSize) {
  return WithHeader(handle, direction, header, headerSize, [](OpenDevice& device, WaveHeader& h) {
    // Preparing a prepared header succeeds without reaching the backend; a queued one is refused.
    const std::uint32_t flags = device.Flags(h);
    if ((flags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
    if ((flags & WHDR_PREPARED) != 0) return MMSYSERR_NOERROR;
    const MMRESULT result = device.stream->Prepare(h);
    if (result == MMSYSERR_NOERROR) device.SetFlags(h, WHDR_PREPARED, WHDR_DONE);
    return result;
  });
}

MMRESULT UnprepareHeader(WaveDirection direction, WaveHandle handle, WaveHeader* header,
                         std::uint32_t headerSize) {
  return WithHeader(handle, direction, header, headerSize, [](OpenDevice& device, WaveHeader& h) {
    const std::uint32_t flags = device.Flags(h);
    if ((flags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
    // Unpreparing an unprepared header succeeds without reaching the backend.
    if ((flags & WHDR_PREPARED) == 0) return MMSYSERR_NOERROR;
    const MMRESULT result = device.stream->Unprepare(h);
    if (result == MMSYSERR_NOERROR) device.SetFlags(h, 0, WHDR_PREPARED);
    return result;
  });
}

// AddBuffer or Write: the header is marked queued before the backend sees it,
// as the device's thread may hand it back before the call returns.
MMRESULT QueueHeader(WaveDirection direction, WaveHandle handle, WaveHeader* header,
                     std::uint32_t headerSize) {
  return WithHeader(handle, direction, header, headerSize, [&](OpenDevice& device, WaveHeader& h) {
    if ((device.Flags(h) & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
    if (!device.Enqueue(h)) return WAVERR_STILLPLAYING;
    const MMRESULT result = direction == WaveDirection::Capture ? device.stream->AddBuffer(h)
                                                                : device.stream->Write(h);
    // On refusal the header is taken back, so it can be queued again later.
    if (result != MMSYSERR_NOERROR) device.Dequeue(h);
    return result;
  });
}

MMRESULT Reset(WaveDirection direction, WaveHandle handle) {
  return WithDevice(handle, direction, [](OpenDevice& device) {
    const MMRESULT result = device.stream->Reset();
    // A successful Reset should already have returned every buffer; any the backend kept are
    // handed back here, and BufferDone skips the ones already returned.
    if (result == MMSYSERR_NOERROR) device.HandBackAll();
    return result;
  });
}

MMRESULT Close(WaveDirection direction, WaveHandle handle) {
  std::shared_ptr<OpenDevice> closed;
  const MMRESULT result = WithDevice(handle, direction, [&](OpenDevice& device) {
    // Close is refused while any header is queued, so the backend never closes with buffers
    // outstanding.
    if (device.AnyQueued()) return WAVERR_STILLPLAYING;
    const MMRESULT closing = device.stream->Close();
    if (closing != MMSYSERR_NOERROR) return closing;
    // Cleared under calls, so any later call on this handle finds no stream and answers
    // INVALHANDLE.
    device.stream.reset();
    return MMSYSERR_NOERROR;
  });
  if (result != MMSYSERR_NOERROR) return result;
  // Found again so the device outlives Remove until its close message is sent. The message follows
  // removal, so the handle is already invalid when the callback sees it.
  closed = Registry::Instance().Find(handle, direction);
  Registry::Instance().Remove(handle);
  if (closed) closed->Notify(MessagesOf(direction).close);
  return MMSYSERR_NOERROR;
}

}  // namespace

void InstallWaveBackend(std::shared_ptr<IWaveBackend> backend) {
  Registry::Instance().Install(std::move(backend));
}

std::shared_ptr<IWaveBackend> InstalledWaveBackend() {
  return Registry::Instance().Backend();
}

// ---- Capture ----

std::uint32_t waveInGetNumDevs() {
  return DeviceCount(WaveDirection::Capture);
}
MMRESULT waveInGetDevCaps(std::uint32_t device, WaveCaps& caps) {
  return DeviceCaps(WaveDirection::Capture, device, caps);
}
MMRESULT waveInOpen(WaveHandle* handle, std::uint32_t device, std::span<const std::uint8_t> format,
                    WaveCallback callback, std::uintptr_t instance, std::uint32_t flags) {
  return Open(WaveDirection::Capture, handle, device, format, callback, instance, flags);
}
MMRESULT waveInPrepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize) {
  return PrepareHeader(WaveDirection::Capture, handle, header, headerSize);
}
MMRESULT waveInUnprepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize) {
  return UnprepareHeader(WaveDirection::Capture, handle, header, headerSize);
}
MMRESULT waveInAddBuffer(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize) {
  return QueueHeader(WaveDirection::Capture, handle, header, headerSize);
}
// Start goes straight to the stream; the header calls' argument and flag checks do not apply here.
MMRESULT waveInStart(WaveHandle handle) {
  return WithDevice(handle, WaveDirection::Capture,
                    [](OpenDevice& device) { return device.stream->Start(); });
}
MMRESULT waveInReset(WaveHandle handle) {
  return Reset(WaveDirection::Capture, handle);
}
MMRESULT waveInClose(WaveHandle handle) {
  return Close(WaveDirection::Capture, handle);
}

// ---- Playback ----

std::uint32_t waveOutGetNumDevs() {
  return DeviceCount(WaveDirection::Playback);
}
MMRESULT waveOutGetDevCaps(std::uint32_t device, WaveCaps& caps) {
  return DeviceCaps(WaveDirection::Playback, device, caps);
}
MMRESULT waveOutOpen(WaveHandle* handle, std::uint32_t device,
                     std::span<const std::uint8_t> format, WaveCallback callback,
                     std::uintptr_t instance, std::uint32_t flags) {
  return Open(WaveDirection::Playback, handle, device, format, callback, instance, flags);
}
MMRESULT waveOutPrepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize) {
  return PrepareHeader(WaveDirection::Playback, handle, header, headerSize);
}
MMRESULT waveOutUnprepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize) {
  return UnprepareHeader(WaveDirection::Playback, handle, header, headerSize);
}
MMRESULT waveOutWrite(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize) {
  return QueueHeader(WaveDirection::Playback, handle, header, headerSize);
}
// Pause and Restart only need a valid playback handle; the backend handles repeats.
MMRESULT waveOutPause(WaveHandle handle) {
  return WithDevice(handle, WaveDirection::Playback,
                    [](OpenDevice& device) { return device.stream->Pause(); });
}
MMRESULT waveOutRestart(WaveHandle handle) {
  return WithDevice(handle, WaveDirection::Playback,
                    [](OpenDevice& device) { return device.stream->Restart(); });
}
MMRESULT waveOutReset(WaveHandle handle) {
  return Reset(WaveDirection::Playback, handle);
}
MMRESULT waveOutClose(WaveHandle handle) {
  return Close(WaveDirection::Playback, handle);
}

}  // namespace vx::wave

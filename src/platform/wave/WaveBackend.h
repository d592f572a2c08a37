#pragma once
// The backend interface of the wave-device layer: one function per operation
// the device components call. The front end (WaveDevices.h) validates every
// call once — handles, directions, device numbers, formats, header sizes and
// states, flags — and keeps the header flags, so a backend only receives
// calls that make sense for the state the front end knows. Each method says
// what a backend must still check or guarantee itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/wave/WaveTypes.h"

namespace vx::wave {

enum class WaveDirection { Capture, Playback };

// How an open device hands buffers back; given by the front end at open.
class IWaveBufferDone {
 public:
  // The device is done with `header`: a capture buffer holds `bytesRecorded`
  // bytes, a playback buffer has been played (0). Once called, the device
  // touches the buffer no more. Any thread; never twice for one queuing.
  virtual void BufferDone(WaveHeader& header, std::uint32_t bytesRecorded) = 0;

 protected:
  ~IWaveBufferDone() = default;
};

// One open device. The front end serialises the calls on one stream; only
// BufferDone may come from the stream's own thread meanwhile.
class IWaveStream {
 public:
  virtual ~IWaveStream() = default;

  // The header is valid and on no queue; the backend may refuse the memory.
  virtual MMRESULT Prepare(WaveHeader& header) = 0;
  // The header is prepared and on no queue.
  virtual MMRESULT Unprepare(WaveHeader& header) = 0;
  // Capture: the prepared header joins the end of the queue of buffers to fill.
  virtual MMRESULT AddBuffer(WaveHeader& header) = 0;
  // Playback: the prepared header joins the end of the queue of buffers to play.
  virtual MMRESULT Write(WaveHeader& header) = 0;
  // Capture: starts filling the queued buffers (nothing when started already).
  virtual MMRESULT Start() = 0;
  // Playback: holds playing until Restart (nothing when paused already).
  virtual MMRESULT Pause() = 0;
  // Playback: plays again after a pause (nothing when playing).
  virtual MMRESULT Restart() = 0;
  // Stops the device and hands every queued buffer back through BufferDone
  // before returning; none is touched afterwards, including one that the
  // device's own thread was filling or playing when Reset was called. A
  // capture device is stopped; a playback device keeps its paused state.
  virtual MMRESULT Reset() = 0;
  // No buffer is queued. On success the stream is destroyed by the front end
  // and must not call BufferDone any more.
  virtual MMRESULT Close() = 0;
  //
  // A device that is lost (unplugged, its driver gone) hands every queued
  // buffer back once, a capture buffer with 0 bytes recorded, and stops. From
  // then on AddBuffer, Write, Start, Pause and Restart answer
  // MMSYSERR_NODRIVER; Prepare, Unprepare, Reset and Close still succeed, so
  // the caller can close the device and open another.
};

class IWaveBackend {
 public:
  virtual ~IWaveBackend() = default;

  // The devices of a direction, numbered 0 … count − 1 in the backend's order.
  // A count starts an enumeration: the names and opens that follow use the
  // list it counted, so a number read from a list names the same device at
  // the open, however devices come and go meanwhile.
  virtual std::uint32_t DeviceCount(WaveDirection direction) = 0;
  // The product name of device `device` of the last list; BADDEVICEID for a
  // number beyond it.
  virtual MMRESULT DeviceName(WaveDirection direction, std::uint32_t device, std::string& name) = 0;
  // Opens device `device` of the last list (none: the default device; a number
  // beyond the list: BADDEVICEID) with a PCM format the
  // front end has checked for consistency; whether the device takes it is
  // the backend's to find out (WAVERR_BADFORMAT when not). `flags` are the
  // caller's open flags, for the record. On success `stream` is set.
  virtual MMRESULT Open(WaveDirection direction, std::optional<std::uint32_t> device,
                        const PcmFormat& format, std::uint32_t flags, IWaveBufferDone& done,
                        std::unique_ptr<IWaveStream>& stream) = 0;
};

}  // namespace vx::wave

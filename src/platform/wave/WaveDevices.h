#pragma once
// The wave-device front end: the calls the device components make, shaped
// like the multimedia wave interface, over one process-wide backend.
//
// The program installs its backend at start-up (WaveBackendSelection.h),
// tests a virtual one (VirtualWaveBackend.h). Without a backend every device
// count is 0 and every other call answers MMSYSERR_NODRIVER. Every call is
// validated here once (see WaveBackend.h for what backends still check):
// a bad handle, a handle of the other direction, a null or wrongly sized
// header, an unprepared or still queued header, unknown flags or an unusable
// format answer their status; nothing is undefined.
//
// Notices: a device opened with CALLBACK_FUNCTION calls its callback with
// MM_WIM_OPEN/MM_WOM_OPEN inside the open, MM_WIM_DATA/MM_WOM_DONE for every
// buffer handed back (on the device's thread, or inside Reset), and
// MM_WIM_CLOSE/MM_WOM_CLOSE inside the close.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/wave/WaveBackend.h"
#include "platform/wave/WaveTypes.h"

namespace vx::wave {

// Replaces the process's backend (null: none). Devices opened on the previous
// one keep it until they are closed.
void InstallWaveBackend(std::shared_ptr<IWaveBackend> backend);
std::shared_ptr<IWaveBackend> InstalledWaveBackend();

// Capture.
std::uint32_t waveInGetNumDevs();
MMRESULT waveInGetDevCaps(std::uint32_t device, WaveCaps& caps);
// `device` is a number below waveInGetNumDevs() or WAVE_MAPPER (the default
// device); `format` the bytes of a format record (RecordBytes). On success
// `*handle` is the new device, else 0.
MMRESULT waveInOpen(WaveHandle* handle, std::uint32_t device, std::span<const std::uint8_t> format,
                    WaveCallback callback, std::uintptr_t instance, std::uint32_t flags);
MMRESULT waveInPrepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize);
MMRESULT waveInUnprepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize);
MMRESULT waveInAddBuffer(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize);
MMRESULT waveInStart(WaveHandle handle);
MMRESULT waveInReset(WaveHandle handle);
MMRESULT waveInClose(WaveHandle handle);

// Playback.
std::uint32_t waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(std::uint32_t device, WaveCaps& caps);
MMRESULT waveOutOpen(WaveHandle* handle, std::uint32_t device,
                     std::span<const std::uint8_t> format, WaveCallback callback,
                     std::uintptr_t instance, std::uint32_t flags);
MMRESULT waveOutPrepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize);
MMRESULT waveOutUnprepareHeader(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize);
MMRESULT waveOutWrite(WaveHandle handle, WaveHeader* header, std::uint32_t headerSize);
MMRESULT waveOutPause(WaveHandle handle);
MMRESULT waveOutRestart(WaveHandle handle);
MMRESULT waveOutReset(WaveHandle handle);
MMRESULT waveOutClose(WaveHandle handle);

}  // namespace vx::wave

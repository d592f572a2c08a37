#pragma once
// What the wave-device layer and its callers exchange: result codes, open
// flags, device messages, buffer headers, device capabilities, the callback
// shape and the PCM format a device is opened with. Codes, flags and messages
// keep the numbers of the multimedia wave interface, as the components report
// and compare them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vx::wave {

using MMRESULT = std::uint32_t;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;  // the device is busy
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;  // no backend installed
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;  // buffers are still queued
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

// The device number of the default device.
inline constexpr std::uint32_t WAVE_MAPPER = 0xFFFFFFFF;

// Open flags: how notices are delivered, and two hints that change nothing here.
inline constexpr std::uint32_t CALLBACK_TYPEMASK = 0x70000;
inline constexpr std::uint32_t CALLBACK_NULL = 0x00000;
inline constexpr std::uint32_t CALLBACK_FUNCTION = 0x30000;
inline constexpr std::uint32_t WAVE_ALLOWSYNC = 0x0002;
inline constexpr std::uint32_t WAVE_MAPPED = 0x0004;

// Device messages.
inline constexpr std::uint32_t MM_WOM_OPEN = 0x3BB;
inline constexpr std::uint32_t MM_WOM_CLOSE = 0x3BC;
inline constexpr std::uint32_t MM_WOM_DONE = 0x3BD;
inline constexpr std::uint32_t MM_WIM_OPEN = 0x3BE;
inline constexpr std::uint32_t MM_WIM_CLOSE = 0x3BF;
inline constexpr std::uint32_t MM_WIM_DATA = 0x3C0;

// Header flags, kept by the layer.
inline constexpr std::uint32_t WHDR_DONE = 0x01;      // the device handed the buffer back
inline constexpr std::uint32_t WHDR_PREPARED = 0x02;  // prepared on a device
inline constexpr std::uint32_t WHDR_INQUEUE = 0x10;   // queued on a device

// An open device; 0 is none. Handles are never used twice in a process, so a
// late notice of a closed device is recognised by its handle.
using WaveHandle = std::uintptr_t;

// One buffer handed to a device. The caller owns it and its memory and keeps
// both alive and unmoved from prepare to unprepare.
struct WaveHeader {
  std::uint8_t* lpData = nullptr;
  std::uint32_t dwBufferLength = 0;   // bytes at lpData
  std::uint32_t dwBytesRecorded = 0;  // capture: bytes the device filled
  std::uintptr_t dwUser = 0;          // the caller's
  std::uint32_t dwFlags = 0;          // WHDR_*; the layer's
  std::uint32_t dwLoops = 0;
};

struct WaveCaps {
  std::string szPname;  // the product name, by which devices are chosen
};

// A device's notices: (device, message, instance given at open, the header for
// the done and data messages, 0). Called on the device's own thread or inside
// the call that caused the notice; it must not call the wave functions.
using WaveCallback = void (*)(WaveHandle device, std::uint32_t message, std::uintptr_t instance,
                              std::uintptr_t param1, std::uintptr_t param2);

// Interleaved little-endian integer PCM, as a backend receives it.
struct PcmFormat {
  std::uint32_t sampleRate = 0;
  std::uint16_t channels = 0;
  std::uint16_t containerBits = 0;  // 8, 16, 24 or 32
  std::uint16_t validBits = 0;      // 1 … containerBits
  std::uint32_t channelMask = 0;    // speaker positions; 0 for a plain record

  std::uint32_t BlockAlign() const { return std::uint32_t{channels} * containerBits / 8; }
};

// The bytes of a format record as a device open takes them: the 18-byte
// plain record, followed by its cbSize extra bytes (22 for the extensible
// record with valid bits, speaker mask and sub-format).
template <class Record>
std::span<const std::uint8_t> RecordBytes(const Record& record) {
  return {reinterpret_cast<const std::uint8_t*>(&record), sizeof record};
}

// The PCM format of a record, or none for anything a device cannot play as
// PCM: a record shorter than it says, a tag other than PCM (1) or extensible
// (0xFFFE, cbSize ≥ 22, the PCM sub-format), no channels or more than 32, a
// container other than 8, 16, 24 or 32 bits, valid bits above it, a block
// size other than channels × container bytes, or a rate outside 1 … 1000000.
std::optional<PcmFormat> ParsePcmFormat(std::span<const std::uint8_t> record);

}  // namespace vx::wave

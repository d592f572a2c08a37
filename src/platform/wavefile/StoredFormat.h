#pragma once
// The format record of a WAV file's "fmt " chunk, checked field by field
// before anything uses it: integer PCM (plain, or WAVE_FORMAT_EXTENSIBLE with
// the PCM sub-format) is read as stored; every other format needs conversion
// (AudioConverter.h).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/wavefile/WaveFileResults.h"

namespace vx::wavefile {

inline constexpr std::uint16_t kFormatTagPcm = 1;
inline constexpr std::uint16_t kFormatTagExtensible = 0xFFFE;
// The plain record (18 bytes with cbSize) and the extensible one (40 bytes).
inline constexpr std::size_t kPlainRecordBytes = 18;
inline constexpr std::size_t kExtensibleRecordBytes = 40;

struct TStoredFormat {
  // The record as stored: 18 bytes followed by cbSize bytes. A plain PCM
  // record stored in 16 bytes gets cbSize 0, and its cbSize is ignored.
  std::vector<std::uint8_t> record;
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  bool isPcm = false;  // integer PCM, plain or extensible: the data is used as stored
};

// Reads and checks the payload of a "fmt " chunk. kErrBadFormat when the
// record is shorter than its own sizes say, or a field is unusable: no
// channels, a sample rate or block align of 0, an extensible record shorter
// than 40 bytes; for PCM, samples of more than 32 bits, valid bits of 0 or
// beyond the container, a block align other than channels × container bytes,
// or more than 2^32 − 1 bytes per second; for other formats, 0 bytes per second.
TResult ReadStoredFormat(std::span<const std::uint8_t> payload, TStoredFormat& format);

}  // namespace vx::wavefile

/*
 * Reads a format record's fixed-offset fields into a PcmFormat, and returns none unless the
 * record's length, tag and values all describe PCM that a device can take.
 */
#include "platform/wave/WaveTypes.h"

#include <array>
#include <cstring>

namespace vx::wave {

namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagExtensible = 0xFFFE;
constexpr std::size_t kPlainSize = 18;
constexpr std::size_t kExtensionSize = 22;
constexpr std::uint32_t kMaxRate = 1000000;
// The PCM sub-format {00000001-0000-0010-8000-00AA00389B71} as stored, little-endian.
constexpr std::array<std::uint8_t, 16> kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                        0x10, 0x00, 0x80, 0x00, 0x00, 0xAA,
                                                        0x00, 0x38, 0x9B, 0x71};

// Copies the bytes instead of casting a pointer, so an unaligned offset works; the caller must
// first check that offset plus sizeof(T) lies inside bytes.
template <class T>
T Load(std::span<const std::uint8_t> bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

std::optional<PcmFormat> ParsePcmFormat(std::span<const std::uint8_t> record) {
  if (record.size() < kPlainSize) return std::nullopt;
  const auto tag = Load<std::uint16_t>(record, 0);
  const auto extraSize = Load<std::uint16_t>(record, 16);
  // The field at offset 16 counts the extra bytes after the first 18, and is checked before any of
  // them is read.
  if (record.size() < kPlainSize + extraSize) return std::nullopt;

  PcmFormat format;
  format.channels = Load<std::uint16_t>(record, 2);
  format.sampleRate = Load<std::uint32_t>(record, 4);
  const auto blockAlign = Load<std::uint16_t>(record, 12);
  format.containerBits = Load<std::uint16_t>(record, 14);
  // A plain record has no valid-bits field, so every container bit counts.
  format.validBits = format.containerBits;
  if (tag == kTagExtensible) {
    // The valid bits at 18, the mask at 20 and the sub-format at 24 to 40 all fall within 18 + 22
    // bytes, which the size check above guarantees.
    if (extraSize < kExtensionSize) return std::nullopt;
    format.validBits = Load<std::uint16_t>(record, 18);
    format.channelMask = Load<std::uint32_t>(record, 20);
    if (std::memcmp(record.data() + 24, kPcmSubFormat.data(), kPcmSubFormat.size()) != 0) {
      return std::nullopt;
    }
  } else if (tag != kTagPcm) {
    return std::nullopt;
  }

  const std::uint16_t bits = format.containerBits;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  if (format.validBits == 0 || format.validBits > bits) return std::nullopt;
  if (format.channels == 0 || format.channels > 32) return std::nullopt;
  // For example, 2 channels of 16 bits must declare 4 bytes per block.
  if (blockAlign != format.BlockAlign()) return std::nullopt;
  if (format.sampleRate == 0 || format.sampleRate > kMaxRate) return std::nullopt;
  return format;
}

}  // namespace vx::wave

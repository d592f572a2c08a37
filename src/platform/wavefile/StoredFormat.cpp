/*
 * Parses a "fmt " payload into a TStoredFormat: it reads the fixed fields, copies the record with
 * its cbSize extra bytes, checks the fields, and counts an extensible record as PCM by its
 * sub-format GUID.
 */
#include "platform/wavefile/StoredFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/wavefile/LittleEndian.h"

namespace vx::wavefile {

namespace {

// KSDATAFORMAT_SUBTYPE_PCM as stored: {00000001-0000-0010-8000-00AA00389B71}.
constexpr std::uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Byte offsets within the extensible record: the sub-format GUID at 24, the valid bits per sample
// at 18.
constexpr std::size_t kSubFormatOffset = 24;
constexpr std::size_t kValidBitsOffset = 18;
constexpr std::size_t kMinimumRecordBytes = 16;

// The record's bytes: 18 plus cbSize, or for plain PCM the 16 fields with cbSize 0.
bool TakeRecord(std::span<const std::uint8_t> payload, std::uint16_t tag,
                std::vector<std::uint8_t>& record) {
  std::size_t extra = 0;
  // A non-PCM record shorter than 18 bytes has no cbSize to read, so it is taken with cbSize 0.
  if (tag != kFormatTagPcm && payload.size() >= kPlainRecordBytes) {
    extra = LoadU16(payload.data() + 16);
    // cbSize must fit in the bytes after the first 18: with a 20-byte payload, cbSize 2 passes and
    // 3 fails.
    if (extra > payload.size() - kPlainRecordBytes) return false;
  }
  record.assign(kPlainRecordBytes + extra, 0);
  // For PCM only the 16 fields are copied, so the zeroed cbSize stays 0 whatever was stored.
  std::memcpy(record.data(), payload.data(),
              std::min(payload.size(), tag == kFormatTagPcm ? kMinimumRecordBytes : record.size()));
  return true;
}

bool IsPcmSubFormat(const std::vector<std::uint8_t>& record) {
  return std::memcmp(record.data() + kSubFormatOffset, kPcmSubFormat, sizeof kPcmSubFormat) == 0;
}

bool IsUsablePcm(const TStoredFormat& format) {
  // Container bytes round the bits up: 12 bits gives 2 bytes, so stereo needs a block align of 4.
  const std::uint32_t containerBytes = (format.bitsPerSample + 7u) / 8u;
  if (containerBytes < 1 || containerBytes > 4) return false;
  if (format.blockAlign != format.channels * containerBytes) return false;
  if (format.formatTag == kFormatTagExtensible) {
    const std::uint16_t validBits = LoadU16(format.record.data() + kValidBitsOffset);
    if (validBits < 1 || validBits > containerBytes * 8) return false;
  }
  // The bytes per second derived as rate × block align must fit in 32 bits.
  return std::uint64_t{format.samplesPerSec} * format.blockAlign <=
         std::numeric_limits<std::uint32_t>::max();
}

}  // namespace

TResult ReadStoredFormat(std::span<const std::uint8_t> payload, TStoredFormat& format) {
  format = TStoredFormat{};
  if (payload.size() < kMinimumRecordBytes) return kErrBadFormat;
  const std::uint8_t* fields = payload.data();
  format.formatTag = LoadU16(fields);
  format.channels = LoadU16(fields + 2);
  format.samplesPerSec = LoadU32(fields + 4);
  format.avgBytesPerSec = LoadU32(fields + 8);
  format.blockAlign = LoadU16(fields + 12);
  format.bitsPerSample = LoadU16(fields + 14);
  if (!TakeRecord(payload, format.formatTag, format.record)) return kErrBadFormat;
  if (format.channels == 0 || format.samplesPerSec == 0 || format.blockAlign == 0) {
    return kErrBadFormat;
  }
  if (format.formatTag == kFormatTagExtensible) {
    if (format.record.size() < kExtensibleRecordBytes) return kErrBadFormat;
    format.isPcm = IsPcmSubFormat(format.record);
  } else {
    format.isPcm = format.formatTag == kFormatTagPcm;
  }
  // Non-PCM formats are checked only for a nonzero byte rate, which gives their stream timing.
  const bool usable = format.isPcm ? IsUsablePcm(format) : format.avgBytesPerSec != 0;
  return usable ? kOk : kErrBadFormat;
}

}  // namespace vx::wavefile

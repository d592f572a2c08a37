/*
 * Checks that ParsePcmFormat turns a raw format record into a PcmFormat and refuses records whose
 * fields no device could play. Each test starts from a default 40-byte Record, changes a field or
 * two, and parses the whole record or a prefix of it. The parameterised suite applies one spoiling
 * function per case, so each refused field is tested alone against otherwise valid values.
 */
#include "platform/wave/WaveTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vx::wave {
namespace {

// A 40-byte extensible record, as the audio components hand it over.
struct Record {
  std::uint16_t tag = 0xFFFE;
  std::uint16_t channels = 2;
  std::uint32_t rate = 44100;
  // Kept equal to rate times blockAlign (44100 × 4 = 176400), and blockAlign to channels times
  // container bytes (2 × 2), so the default record is consistent.
  std::uint32_t bytesPerSecond = 176400;
  std::uint16_t blockAlign = 4;
  std::uint16_t bits = 16;
  // Counts the 22 bytes after this field: validBits, mask and subFormat (2 + 4 + 16). The 18-byte
  // plain prefix ends right after it.
  std::uint16_t extraSize = 22;
  std::uint16_t validBits = 16;
  std::uint32_t mask = 3;
  std::uint8_t subFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
};
// The record's bytes are handed to the parser as laid out here, so the fields must pack without
// padding. This assert fails on a layout that would shift them.
static_assert(sizeof(Record) == 40);

TEST(ParsePcmFormat, ReadsTheExtensibleRecord) {
  Record record;
  // Valid bits and mask differ from anything derivable from the container or channel count, so the
  // expectations show they are read from the extension.
  record.validBits = 12;
  record.mask = 0x3F;
  const std::optional<PcmFormat> format = ParsePcmFormat(RecordBytes(record));
  ASSERT_TRUE(format);
  EXPECT_EQ(format->sampleRate, 44100u);
  EXPECT_EQ(format->channels, 2u);
  EXPECT_EQ(format->containerBits, 16u);
  EXPECT_EQ(format->validBits, 12u);
  EXPECT_EQ(format->channelMask, 0x3Fu);
  EXPECT_EQ(format->BlockAlign(), 4u);
}

TEST(ParsePcmFormat, ReadsThePlainRecordAsItsFirst18Bytes) {
  Record record;
  record.tag = 1;
  record.extraSize = 0;
  // 18 bytes are the fields up to and including extraSize. With extraSize 0, no extension is
  // promised.
  const auto bytes = RecordBytes(record).first(18);
  const std::optional<PcmFormat> format = ParsePcmFormat(bytes);
  ASSERT_TRUE(format);
  // Without an extension, the expected defaults are the container's 16 bits and a mask of 0.
  EXPECT_EQ(format->validBits, 16u);
  EXPECT_EQ(format->channelMask, 0u);
}

struct BadRecord {
  const char* what;
  void (*spoil)(Record&);
};

class ParsePcmFormatRefuses : public ::testing::TestWithParam<BadRecord> {};

TEST_P(ParsePcmFormatRefuses, WhatNoDeviceCanPlay) {
  Record record;
  GetParam().spoil(record);
  // The case's label is streamed into the failure message, so a failure names the spoiled field.
  EXPECT_FALSE(ParsePcmFormat(RecordBytes(record))) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Records, ParsePcmFormatRefuses,
    ::testing::Values(
        BadRecord{"another tag", [](Record& r) { r.tag = 2; }},
        BadRecord{"an extension too short", [](Record& r) { r.extraSize = 10; }},
        BadRecord{"an extension longer than the record", [](Record& r) { r.extraSize = 30; }},
        BadRecord{"a non-PCM sub-format", [](Record& r) { r.subFormat[0] = 3; }},
        BadRecord{"a 12-bit container", [](Record& r) { r.bits = 12; }},
        BadRecord{"no valid bits", [](Record& r) { r.validBits = 0; }},
        BadRecord{"more valid bits than the container", [](Record& r) { r.validBits = 17; }},
        BadRecord{"no channels", [](Record& r) { r.channels = 0; }},
        BadRecord{"33 channels", [](Record& r) {
                    r.channels = 33;
                    // Block align is raised with the channels (33 × 2 = 66), so only the channel
                    // count is out of range.
                    r.blockAlign = 66;
                  }},
        BadRecord{"a block of the wrong size", [](Record& r) { r.blockAlign = 2; }},
        BadRecord{"rate 0", [](Record& r) { r.rate = 0; }},
        BadRecord{"a rate above 1 MHz", [](Record& r) { r.rate = 1000001; }}));

TEST(ParsePcmFormat, RefusesRecordsShorterThanTheirHeader) {
  Record record;
  // 17 bytes cut into extraSize itself; 39 bytes keep extraSize 22 but lack one of the 22 bytes it
  // promises.
  EXPECT_FALSE(ParsePcmFormat(RecordBytes(record).first(17)));
  EXPECT_FALSE(ParsePcmFormat(RecordBytes(record).first(39)));
  EXPECT_FALSE(ParsePcmFormat({}));
}

}  // namespace
}  // namespace vx::wave

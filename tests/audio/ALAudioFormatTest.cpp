/*
 * Checks that the audio format keeps its wave-format-extensible record consistent. Setters clamp
 * their input, recompute block align, bytes a second and container bits, and report each real
 * change through a callback or a shared change-notify lock. A fixture format counts its callbacks,
 * and a parameterized suite runs setters on fresh formats and checks every field.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "audio/ALAudioFormat.h"
#include "platform/runtime/ChangeNotifyLock.h"

namespace vx {
namespace {

// Each test gets a fresh format whose change callback bumps `changes`, so the count shows which
// setters really notified.
class ALAudioFormatTest : public ::testing::Test {
 protected:
  int changes = 0;
  TALOptionalAudioFormat format{nullptr, [this] { ++changes; }, nullptr};
};

TEST_F(ALAudioFormatTest, StartsWithTheDefaultExtensibleRecord) {
  const TALWaveFormatExtensible f = format.GetWaveFormat();
  EXPECT_EQ(f.wFormatTag, 0xFFFE);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 11025u);
  // The defaults agree with each other: block align 4 is 2 channels × 16 bits / 8, and 11025 Hz ×
  // 4 gives 44100 bytes a second.
  EXPECT_EQ(f.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.cbSize, 22);
  EXPECT_EQ(f.wValidBitsPerSample, 16);
  EXPECT_EQ(f.dwChannelMask, 3u);
  EXPECT_EQ(f.SubFormat, kPcmSubFormat);
  EXPECT_EQ(format.BufferSize(), 1024u);
  EXPECT_FALSE(format.Enabled());
  EXPECT_EQ(format.ChannelMask(), (TALSpeakers{TALSpeaker::spFrontLeft, TALSpeaker::spFrontRight}));
  EXPECT_EQ(changes, 0);
}

// One row: a label, setter calls run on a fresh format, and the fields they must yield.
struct Change {
  const char* what;
  void (*apply)(TALAudioFormat&);
  std::uint16_t channels, validBits, containerBits, blockAlign;
  std::uint32_t rate, bytesPerSecond;

  // Makes gtest print the label rather than the struct's bytes for a failing row.
  friend void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }
};

class ALAudioFormatChange : public ::testing::TestWithParam<Change> {};

TEST_P(ALAudioFormatChange, KeepsTheRecordConsistent) {
  const Change& c = GetParam();
  TALAudioFormat format(nullptr, {}, nullptr);
  c.apply(format);
  const TALWaveFormatExtensible f = format.GetWaveFormat();
  EXPECT_EQ(f.nChannels, c.channels) << c.what;
  EXPECT_EQ(f.wValidBitsPerSample, c.validBits) << c.what;
  EXPECT_EQ(f.wBitsPerSample, c.containerBits) << c.what;
  EXPECT_EQ(f.nBlockAlign, c.blockAlign) << c.what;
  EXPECT_EQ(f.nSamplesPerSec, c.rate) << c.what;
  EXPECT_EQ(f.nAvgBytesPerSec, c.bytesPerSecond) << c.what;
  EXPECT_EQ(f.dwChannelMask, 3u) << c.what;  // never derived from the channels
  EXPECT_EQ(f.wFormatTag, 0xFFFE) << c.what;
  EXPECT_EQ(f.cbSize, 22) << c.what;
}

// Channels are held to 1..32, so 0 gives 1 and 40 gives 32, while 65538 gives 2 from its low 16
// bits. Bits round up to a whole-byte container: 20 → 24, 12 → 16, and 0 → 1 valid bit in 8. Bytes
// a second is rate × block align, e.g. 11025 × 64 = 705600.
INSTANTIATE_TEST_SUITE_P(
    Setters, ALAudioFormatChange,
    ::testing::Values(
        Change{"channels 0", [](TALAudioFormat& f) { f.SetChannels(0); }, 1, 16, 16, 2, 11025,
               22050},
        Change{"channels 40", [](TALAudioFormat& f) { f.SetChannels(40); }, 32, 16, 16, 64, 11025,
               705600},
        Change{"channels 65538 (low 16 bits first)",
               [](TALAudioFormat& f) { f.SetChannels(65538); }, 2, 16, 16, 4, 11025, 44100},
        Change{"bits 20", [](TALAudioFormat& f) { f.SetBits(20); }, 2, 20, 24, 6, 11025, 66150},
        Change{"bits 12", [](TALAudioFormat& f) { f.SetBits(12); }, 2, 12, 16, 4, 11025, 44100},
        Change{"bits 0", [](TALAudioFormat& f) { f.SetBits(0); }, 2, 1, 8, 2, 11025, 22050},
        Change{"bits 24, 1 channel",
               [](TALAudioFormat& f) {
                 // Block align needs both values: 1 × 24 / 8 = 3 bytes, so 33075 bytes a second.
                 f.SetBits(24);
                 f.SetChannels(1);
               },
               1, 24, 24, 3, 11025, 33075},
        Change{"rate 0", [](TALAudioFormat& f) { f.SetSampleRate(0); }, 2, 16, 16, 4, 0, 0},
        Change{"rate 44100", [](TALAudioFormat& f) { f.SetSampleRate(44100); }, 2, 16, 16, 4, 44100,
               176400}));

TEST_F(ALAudioFormatTest, NotifiesEachChangeOnceAndNoneForAnEqualValue) {
  format.SetChannels(2);
  format.SetSampleRate(11025);
  format.SetBufferSize(1024);
  format.SetEnabled(false);
  EXPECT_EQ(changes, 0);
  format.SetChannels(1);
  // Setting the same value again adds nothing. The four changes counted are channels, buffer size,
  // enabled and mask, and the defaults set above counted none.
  format.SetChannels(1);
  format.SetBufferSize(512);
  format.SetEnabled(true);
  format.SetChannelMask(TALSpeakers{TALSpeaker::spFrontCenter});
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(format.GetWaveFormat().dwChannelMask, 4u);
}

TEST_F(ALAudioFormatTest, BufferSizeIsAtLeastOne) {
  // Zero is raised to the floor of 1.
  format.SetBufferSize(0);
  EXPECT_EQ(format.BufferSize(), 1u);
}

TEST_F(ALAudioFormatTest, SharesItsOwnersLockAndNotifiesItsSubscribers) {
  const IPtr<runtime::IChangeNotifyLock> lock = Make<runtime::TChangeNotifyLock>();
  int notified = 0;
  lock->Subscribe([&] { ++notified; });
  // The lock passed in is the one the format uses, so its subscribers hear the format's changes.
  TALAudioFormat shared(nullptr, {}, lock);
  EXPECT_EQ(&shared.Lock(), lock.Get());
  shared.SetBits(8);
  EXPECT_EQ(notified, 1);
}

TEST_F(ALAudioFormatTest, AssignCopiesThePublishedProperties) {
  TALAudioFormat source(nullptr, {}, nullptr);
  source.SetSampleRate(44100);
  source.SetBits(24);
  source.SetChannels(6);
  source.SetChannelMask(TALSpeakers::FromBits(0x3F));
  source.SetBufferSize(256);
  format.Assign(source);
  const TALWaveFormatExtensible a = format.GetWaveFormat();
  const TALWaveFormatExtensible b = source.GetWaveFormat();
  // Byte-for-byte equality of the whole record shows every derived field matches too.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(format.BufferSize(), 256u);
  EXPECT_EQ(runtime::GetPublished(format, "SampleRate"), "44100");
  // A published write as text lands in the record just as the setter would.
  runtime::SetPublished(format, "ChannelMask", "7");
  EXPECT_EQ(format.GetWaveFormat().dwChannelMask, 7u);
}

}  // namespace
}  // namespace vx

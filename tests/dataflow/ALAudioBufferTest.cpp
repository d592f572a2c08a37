// The audio buffer: its 40-byte header byte for byte, the constructors and
// their masks, copy-on-write across owners with the header kept, Resize,
// CopyRange between channel layouts and widths, sample access and keyed
// serialisation with its range checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BufferTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/ALAudioBuffer.h"
#include "dataflow/SLBlockBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/Serialization.h"
#include "vectormath/binding/MathShims.h"

namespace vx {
namespace {

using testing_buffers::BytesOf;
using testing_buffers::Shared;
using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int32_t>;

// Masks with bits 0 and 1 set, and with bits 0 to 5 set. kStereoSpeakers names the same two
// positions as kStereo.
constexpr std::uint32_t kStereo = 0x3, kSurround = 0x3F;
const TALSpeakers kStereoSpeakers{TALSpeaker::spFrontLeft, TALSpeaker::spFrontRight};

// Appends `width` bytes, least significant first: 0xFFFE with width 2 gives FE FF.
void PutLE(Bytes& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The header as the WAVE_FORMAT_EXTENSIBLE layout lays it out.
Bytes ExpectedHeader(std::uint32_t rate, std::uint32_t container, std::uint32_t valid,
                     std::uint32_t channels, std::uint32_t mask) {
  // The block counts container bits, not valid bits: 20-bit stereo stores 2 × 24 / 8 = 6 bytes a
  // frame, and 16-bit stereo at 44100 Hz writes 44100 × 4 = 176400 as the byte rate.
  const std::uint32_t block = channels * container / 8;
  Bytes bytes;
  PutLE(bytes, 0xFFFE, 2);
  PutLE(bytes, channels, 2);
  PutLE(bytes, rate, 4);
  PutLE(bytes, rate * block, 4);
  PutLE(bytes, block, 2);
  PutLE(bytes, container, 2);
  // The 22 counts the bytes that follow: 2 for the valid bits, 4 for the mask and 16 for the
  // sub-format.
  PutLE(bytes, 22, 2);
  PutLE(bytes, valid, 2);
  PutLE(bytes, mask, 4);
  // These 16 bytes are the same for every width and layout built here.
  for (std::uint8_t b : {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA,
                         0x00, 0x38, 0x9B, 0x71}) {
    bytes.push_back(b);
  }
  return bytes;
}

// The header takes the first 40 bytes of the container, ahead of the samples: 24 bytes of fields
// plus the 16 trailing bytes.
Bytes HeaderOf(TALAudioBuffer& buffer) {
  const auto* block = static_cast<const std::uint8_t*>(buffer.AudioContainer()->GetRawData());
  return Bytes(block, block + 40);
}

Samples ChannelOf(TALAudioBuffer& buffer, std::int32_t channel) {
  Samples samples;
  for (std::uint32_t i = 0; i < buffer.GetSize(); ++i) {
    samples.push_back(buffer.GetSample(static_cast<std::int32_t>(i), channel));
  }
  return samples;
}

// A buffer whose channel c holds frames × 10 + c + 1, in the width's own units.
IPtr<TALAudioBuffer> Numbered(std::uint32_t bits, std::uint32_t channels, std::uint32_t frames,
                              TALSpeakers speakers = {}) {
  // For example, frame 2 of channel 1 holds 22, so a sample read back shows where it came from.
  const IPtr<TALAudioBuffer> buffer =
      TALAudioBuffer::CreateSizeEx(44100, bits, channels, frames, speakers);
  for (std::uint32_t f = 0; f < frames; ++f) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      buffer->SetSample(static_cast<std::int32_t>(f), static_cast<std::int32_t>(c),
                        static_cast<std::int32_t>(f * 10 + c + 1));
    }
  }
  return buffer;
}

TEST(AudioBufferHeader, AStereo16BitHeaderHoldsTheseBytes) {
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(44100, 16, 2, 3);
  const Bytes expected = {0xFE, 0xFF, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1,
                          0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x16, 0x00, 0x10, 0x00,
                          0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  EXPECT_EQ(HeaderOf(*buffer), expected);
  // Ties the helper to the literal bytes, so that the other tests can compare against
  // ExpectedHeader.
  EXPECT_EQ(ExpectedHeader(44100, 16, 16, 2, 3), expected);
}

TEST(AudioBufferHeader, EveryWidthAndChannelLayoutIsWrittenByteForByte) {
  struct Width {
    std::uint32_t valid, container;
  };
  // Valid bits paired with the container they occupy: 12 in 16 and 20 in 24.
  const Width widths[] = {{8, 8}, {12, 16}, {16, 16}, {20, 24}, {24, 24}, {32, 32}};
  struct Layout {
    std::uint32_t channels;
    TALSpeakers speakers;
    std::uint32_t mask;
  };
  const Layout layouts[] = {
      {1, {}, 0x1},
      {2, kStereoSpeakers, kStereo},
      {6, TALSpeakers::FromBits(kSurround | 0x600), kSurround},  // the side speakers cut off
  };
  for (const Width& width : widths) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(testing::Message() << width.valid << " bits, " << layout.channels << " ch");
      const IPtr<TALAudioBuffer> buffer =
          TALAudioBuffer::CreateSizeEx(22050, width.valid, layout.channels, 5, layout.speakers);
      EXPECT_EQ(HeaderOf(*buffer),
                ExpectedHeader(22050, width.container, width.valid, layout.channels, layout.mask));
      // Step and byte size use the container: 20-bit six-channel frames take 6 × 24 / 8 = 18
      // bytes.
      const std::uint32_t block = layout.channels * width.container / 8;
      EXPECT_EQ(buffer->GetDataStep(), block);
      EXPECT_EQ(buffer->GetSize(), 5u);
      EXPECT_EQ(buffer->GetByteSize(), 5 * block);
      EXPECT_EQ(buffer->GetHeaderSize(), 40u);
      // The allocation is the 40-byte header plus five blocks, and ByteRead points just past the
      // header.
      EXPECT_EQ(buffer->AudioContainer()->AllocatedSize(), 40 + 5 * block);
      EXPECT_EQ(buffer->ByteRead(),
                HeaderOf(*buffer).size() +
                    static_cast<const std::uint8_t*>(buffer->AudioContainer()->GetRawData()));
      EXPECT_EQ(buffer->GetChannels(), layout.channels);
      EXPECT_EQ(buffer->GetBitsPerSample(), width.valid);
      EXPECT_EQ(buffer->GetSampleBitWidth(), width.container);
      EXPECT_EQ(buffer->GetChannelMask(), layout.mask);
      EXPECT_EQ(buffer->GetSampleRate(), 22050u);
    }
  }
}

TEST(AudioBufferHeader, AnEmptyBufferIsMono8BitAt11025Hz) {
  const IPtr<TALAudioBuffer> buffer = Make<TALAudioBuffer>();
  // A default buffer has a complete header but no frames.
  EXPECT_EQ(HeaderOf(*buffer), ExpectedHeader(11025, 8, 8, 1, 1));
  EXPECT_EQ(buffer->GetSize(), 0u);
  EXPECT_EQ(buffer->GetByteSize(), 0u);
}

TEST(AudioBufferConstruction, MasksFollowTheChannelCount) {
  // Without speakers, six channels get mask 0x3F and 33 channels get 1, while 32 channels through
  // CreateSizeEx get 0. Given speakers are cut to the channel count: three speakers for two
  // channels give 0x3, and for four channels they give 0x13.
  EXPECT_EQ(TALAudioBuffer::CreateSize(8000, 8, 6, 1)->GetChannelMask(), kSurround);
  EXPECT_EQ(TALAudioBuffer::CreateSizeEx(8000, 8, 32, 1, {})->GetChannelMask(), 0u);
  EXPECT_EQ(TALAudioBuffer::CreateSize(8000, 8, 33, 1)->GetChannelMask(), 1u);
  const TALSpeakers three{TALSpeaker::spFrontLeft, TALSpeaker::spFrontRight,
                          TALSpeaker::spBackLeft};
  EXPECT_EQ(TALAudioBuffer::CreateSizeEx(8000, 8, 2, 1, three)->GetChannelMask(), kStereo);
  EXPECT_EQ(TALAudioBuffer::CreateSizeEx(8000, 8, 4, 1, three)->GetChannelMask(), 0x13u);
  const std::uint8_t data[2] = {1, 2};
  EXPECT_EQ(TALAudioBuffer::CreateDataEx(data, 8000, 8, 2, 1, three)->GetChannelMask(), 0x13u);
}

TEST(AudioBufferConstruction, DataAndFormatRecordsFillTheBuffer) {
  const std::int16_t data[] = {1, -2, 3, -4};
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateData(data, 44100, 16, 2, 2);
  // The data is interleaved: channel 0 takes items 0 and 2, and channel 1 takes items 1 and 3.
  EXPECT_EQ(ChannelOf(*buffer, 0), (Samples{1, 3}));
  EXPECT_EQ(ChannelOf(*buffer, 1), (Samples{-2, -4}));
  EXPECT_THROW(TALAudioBuffer::CreateData(nullptr, 44100, 16, 2, 2), EAssertionFailed);

  TALWaveFormatExtensible format{};
  buffer->GetWaveFormat(format);
  format.dwChannelMask = 0x7;  // three speakers for two channels
  // The record's mask names three speakers for two channels, and the buffer keeps the first two.
  // The frame count comes from the argument.
  const IPtr<TALAudioBuffer> fromRecord = TALAudioBuffer::CreateWaveFormat(&format, 9);
  EXPECT_EQ(HeaderOf(*fromRecord), ExpectedHeader(44100, 16, 16, 2, kStereo));
  EXPECT_EQ(fromRecord->GetSize(), 9u);
  EXPECT_THROW(TALAudioBuffer::CreateWaveFormat(nullptr, 1), EAssertionFailed);
}

TEST(AudioBufferConstruction, SizesBeyondOneBlockAreRangeErrors) {
  // 0x10000000 frames of 8 × 4 bytes come to 2^33 bytes, and 40 bits a sample is refused outright.
  EXPECT_THROW(TALAudioBuffer::CreateSize(8000, 32, 8, 0x10000000), ERangeError);
  EXPECT_THROW(TALAudioBuffer::CreateSize(8000, 40, 1, 1), ERangeError);
}

TEST(AudioBufferConstruction, CreateUniversalTakesOnlyAudioBuffers) {
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(8000, 16, 2, 4);
  const IPtr<TALAudioBuffer> wrapped = TALAudioBuffer::CreateUniversal(buffer);
  EXPECT_TRUE(Shared(*wrapped, *buffer));
  EXPECT_EQ(wrapped->Read(), buffer->Read());
  EXPECT_EQ(wrapped->GetSize(), 4u);
  try {
    // A block buffer is not an audio buffer, and the cast error names its class.
    TALAudioBuffer::CreateUniversal(TSLBlockBuffer::CreateSize(48));
    ADD_FAILURE();
  } catch (const EIntfCastError& error) {
    EXPECT_STREQ(error.what(), "A TSLBlockBuffer cannot be taken as an audio buffer");
  }
  EXPECT_THROW(TALAudioBuffer::CreateUniversal(nullptr), EIntfCastError);
  // Copies share storage too, until one of them is written.
  EXPECT_TRUE(Shared(*TALAudioBuffer::CreateCopy(buffer), *buffer));
  EXPECT_TRUE(Shared(*buffer->MakeCopy().As<TALAudioBuffer>(), *buffer));
}

TEST(AudioBufferCopyOnWrite, WriteKeepsTheHeaderButNotTheSamplesModifyKeepsBoth) {
  for (const bool modify : {false, true}) {
    SCOPED_TRACE(modify ? "Modify" : "Write");
    const IPtr<TALAudioBuffer> buffer = Numbered(24, 2, 3);
    const IPtr<TALAudioBuffer> receiver = TALAudioBuffer::CreateUniversal(buffer);
    const Bytes samples = BytesOf(*buffer);
    // Write and Modify on a shared buffer both move the receiver to a container of its own with
    // the header copied. Modify also brings the samples along, so only its case compares them.
    std::uint8_t* written = modify ? receiver->Modify() : receiver->Write();
    EXPECT_FALSE(Shared(*receiver, *buffer));
    EXPECT_EQ(written, receiver->Read());
    EXPECT_EQ(HeaderOf(*receiver), HeaderOf(*buffer));
    EXPECT_EQ(receiver->GetSize(), 3u);
    if (modify) {
      EXPECT_EQ(BytesOf(*receiver), samples);
    }
    // Filling the receiver's whole sample area shows that the original's bytes live elsewhere.
    std::memset(written, 0x55, receiver->GetByteSize());
    EXPECT_EQ(BytesOf(*buffer), samples);  // the other owner keeps its samples
    // After the split, each container has one owner.
    EXPECT_EQ(buffer->AudioContainer()->CountOwners(), 1);
    EXPECT_EQ(receiver->AudioContainer()->CountOwners(), 1);
  }
}

TEST(AudioBufferCopyOnWrite, ASingleOwnerWritesInPlace) {
  const IPtr<TALAudioBuffer> buffer = Numbered(16, 1, 2);
  const std::uint8_t* samples = buffer->Read();
  // A sole owner gets its own storage back, with no copy.
  EXPECT_EQ(buffer->Write(), samples);
  EXPECT_EQ(buffer->Modify(), samples);
}

TEST(AudioBufferCopyOnWrite, SetSampleOnASharedBufferLeavesTheOtherOwnerItsSample) {
  const IPtr<TALAudioBuffer> buffer = Numbered(8, 2, 2);
  const IPtr<TALAudioBuffer> copy = buffer->MakeCopy().As<TALAudioBuffer>();
  copy->SetSample(1, 1, 99);
  EXPECT_EQ(copy->GetSample(1, 1), 99);
  // Frame 1, channel 1 of Numbered is 1 × 10 + 2 = 12, untouched by the copy's write.
  EXPECT_EQ(buffer->GetSample(1, 1), 12);
}

TEST(AudioBufferResize, GrowsIntoANewContainerOnlyWhenSharedOrTooSmall) {
  const IPtr<TALAudioBuffer> buffer = Numbered(16, 2, 4);
  const TALSmartAudioBuffer* container = buffer->AudioContainer();
  buffer->Resize(2, false);
  EXPECT_EQ(buffer->AudioContainer(), container);
  EXPECT_EQ(buffer->GetSize(), 2u);
  buffer->Resize(4, false);  // within the block, single owner: the old frames show again
  EXPECT_EQ(buffer->AudioContainer(), container);
  EXPECT_EQ(ChannelOf(*buffer, 1), (Samples{2, 12, 22, 32}));
  buffer->Resize(0, false);
  // A size of 0 leaves the buffer as it was, at four frames.
  EXPECT_EQ(buffer->GetSize(), 4u);

  // Six frames exceed the four-frame allocation, so a new container is made with a rebuilt header
  // and, as asked, the old first sample.
  buffer->Resize(6, true);
  EXPECT_NE(buffer->AudioContainer(), container);
  EXPECT_EQ(buffer->GetSize(), 6u);
  EXPECT_EQ(HeaderOf(*buffer), ExpectedHeader(44100, 16, 16, 2, kStereo));
  EXPECT_EQ(ChannelOf(*buffer, 0).front(), 1);
}

TEST(AudioBufferResize, GrowingASharedBufferKeepsTheSamplesOnlyWhenAsked) {
  for (const bool preserve : {false, true}) {
    SCOPED_TRACE(preserve ? "preserved" : "not preserved");
    const IPtr<TALAudioBuffer> buffer = Numbered(32, 2, 2);
    const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateEx(*buffer);
    int notified = 0;
    // The change notification fires once for the split and resize.
    buffer->ChangeNotify().Add([&] { ++notified; });
    buffer->Resize(3, preserve);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(Shared(*buffer, *sharer));
    EXPECT_EQ(buffer->GetSize(), 3u);
    EXPECT_EQ(sharer->GetSize(), 2u);
    // The sharer keeps its two frames, and both buffers keep equal headers.
    EXPECT_EQ(HeaderOf(*buffer), HeaderOf(*sharer));
    if (preserve) {
      EXPECT_EQ(ChannelOf(*buffer, 1).front(), 2);
    }
  }
}

TEST(AudioBufferResize, ASizeBeyondOneBlockIsARangeErrorAndChangesNothing) {
  const IPtr<TALAudioBuffer> buffer = Numbered(32, 8, 2);
  // 0x10000000 frames × 8 channels × 4 bytes is 2^33 bytes, and the throw leaves the size at 2.
  EXPECT_THROW(buffer->Resize(0x10000000, true), ERangeError);
  EXPECT_EQ(buffer->GetSize(), 2u);
}

TEST(AudioBufferCopyRange, StereoInto51CopiesTheFrontAndSilencesTheRest) {
  const IPtr<TALAudioBuffer> stereo = Numbered(16, 2, 3, kStereoSpeakers);
  const IPtr<TALAudioBuffer> surround = Numbered(16, 6, 4, TALSpeakers::FromBits(kSurround));
  // Stereo frames 1 and 2 land on surround frames 2 and 3: the front channels get 11, 21 and 12,
  // 22, and the other four channels are zeroed there. Frames 0 and 1 keep c + 1 and c + 11.
  stereo->CopyRange(1, *surround, 2, 2);
  EXPECT_EQ(ChannelOf(*surround, 0), (Samples{1, 11, 11, 21}));
  EXPECT_EQ(ChannelOf(*surround, 1), (Samples{2, 12, 12, 22}));
  for (std::int32_t c = 2; c < 6; ++c) {
    EXPECT_EQ(ChannelOf(*surround, c), (Samples{c + 1, c + 11, 0, 0})) << c;
  }
}

TEST(AudioBufferCopyRange, SurroundIntoStereoTakesTheFrontAndAMonoSourceFillsItsSpeakerOnly) {
  const IPtr<TALAudioBuffer> surround = Numbered(16, 6, 2, TALSpeakers::FromBits(kSurround));
  const IPtr<TALAudioBuffer> stereo = Numbered(16, 2, 2, kStereoSpeakers);
  surround->CopyRange(0, *stereo, 0, 2);
  EXPECT_EQ(ChannelOf(*stereo, 0), (Samples{1, 11}));
  EXPECT_EQ(ChannelOf(*stereo, 1), (Samples{2, 12}));

  const IPtr<TALAudioBuffer> mono = Numbered(16, 1, 2);
  mono->SetSample(0, 0, 500);
  // The mono buffer pairs with front left only, so frame 1's front right is written as 0.
  mono->CopyRange(0, *stereo, 1, 1);
  EXPECT_EQ(ChannelOf(*stereo, 0), (Samples{1, 500}));
  EXPECT_EQ(ChannelOf(*stereo, 1), (Samples{2, 0}));
}

TEST(AudioBufferCopyRange, AMaskWithMoreSpeakersThanChannelsReadsOnlyItsChannels) {
  const std::int16_t data[] = {1, 2, 3, 4};
  const IPtr<TALAudioBuffer> source =
      TALAudioBuffer::CreateDataEx(data, 8000, 16, 2, 2, TALSpeakers::FromBits(kSurround));
  const IPtr<TALAudioBuffer> surround = Numbered(16, 6, 2, TALSpeakers::FromBits(kSurround));
  // The source's mask names six speakers, but the source has two channels, so just those two are
  // read. The surround channels past them are zeroed over the copied frames.
  source->CopyRange(0, *surround, 0, 2);
  EXPECT_EQ(ChannelOf(*surround, 0), (Samples{1, 3}));
  EXPECT_EQ(ChannelOf(*surround, 1), (Samples{2, 4}));
  EXPECT_EQ(ChannelOf(*surround, 5), (Samples{0, 0}));
}

// Alike layouts copy frame for frame, except where the mask names fewer
// positions than there are channels: the channels past it have no partner.
TEST(AudioBufferCopyRange, AMaskWithFewerSpeakersThanChannelsLeavesTheRestAlone) {
  const std::int16_t data[] = {1, 2, 3, 4};
  const TALSpeakers frontLeft = TALSpeakers::FromBits(1);
  const IPtr<TALAudioBuffer> source =
      TALAudioBuffer::CreateDataEx(data, 44100, 16, 2, 2, frontLeft);
  const IPtr<TALAudioBuffer> dest = Numbered(16, 2, 2, frontLeft);
  // Both masks name front left alone, so the source and destination have like layouts.
  ASSERT_EQ(dest->GetChannelMask(), source->GetChannelMask());
  source->CopyRange(0, *dest, 0, 2);
  EXPECT_EQ(ChannelOf(*dest, 0), (Samples{1, 3}));
  // Channel 1 has no position in either mask, so it keeps frame 1's 12.
  EXPECT_EQ(ChannelOf(*dest, 1), (Samples{2, 12}));
}

TEST(AudioBufferCopyRange, SamplesAreConvertedToTheDestinationWidth) {
  const IPtr<TALAudioBuffer> source = TALAudioBuffer::CreateSize(8000, 16, 1, 2);
  source->SetSample(0, 0, 32767);
  source->SetSample(1, 0, -32768);
  const IPtr<TALAudioBuffer> wide = TALAudioBuffer::CreateSize(8000, 24, 1, 2);
  source->CopyRange(0, *wide, 0, 2);
  // The 16-bit extremes map to the 24-bit extremes, and the 24-bit extremes reach 8 bits as 254
  // and 0.
  EXPECT_EQ(ChannelOf(*wide, 0), (Samples{8388607, -8388608}));
  const IPtr<TALAudioBuffer> bytes = TALAudioBuffer::CreateSize(8000, 8, 1, 2);
  wide->CopyRange(0, *bytes, 0, 2);
  EXPECT_EQ(ChannelOf(*bytes, 0), (Samples{254, 0}));
}

TEST(AudioBufferCopyRange, WithinOneBufferTheSourceIsReadBeforeItIsOverwritten) {
  const IPtr<TALAudioBuffer> buffer = Numbered(24, 1, 4);
  buffer->CopyRange(0, *buffer, 1, 3);
  // Frames {1, 11, 21, 31} copied from 0 to 1 give {1, 1, 11, 21}; copying frame by frame from the
  // front would give {1, 1, 1, 1}.
  EXPECT_EQ(ChannelOf(*buffer, 0), (Samples{1, 1, 11, 21}));
}

TEST(AudioBufferCopyRange, WithinOneStereoBufferOverlappingForwardKeepsEveryFrame) {
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(44100, 16, 2, 5);
  for (std::int32_t i = 0; i < 5; ++i) {
    buffer->SetSample(i, 0, i + 1);
    buffer->SetSample(i, 1, 101 + i);
  }
  // Overlapping forward by one frame: each channel shifts by one and frame 0 is kept.
  buffer->CopyRange(0, *buffer, 1, 4);
  EXPECT_EQ(ChannelOf(*buffer, 0), (Samples{1, 1, 2, 3, 4}));
  EXPECT_EQ(ChannelOf(*buffer, 1), (Samples{101, 101, 102, 103, 104}));
}

// Overlapping ranges of one buffer, either way, through both ways of copying
// (whole frames, and channel by channel where the mask leaves a channel
// without a position): the destination receives the source range as it was
// before the copy, and a channel without a partner keeps its samples.
TEST(AudioBufferCopyRange, WithinOneBufferOverlappingRangesReceiveTheSourceAsItWas) {
  struct Case {
    const char* name;
    std::uint32_t bits, channels;
    TALSpeakers speakers;
    std::uint32_t frames, index, destIndex, count;
    std::uint32_t pairedChannels;  // the first ones; the rest have no position
  };
  const TALSpeakers frontLeft = TALSpeakers::FromBits(1);
  const Case cases[] = {
      {"whole frames, forward", 16, 2, kStereoSpeakers, 1000, 0, 1, 999, 2},
      {"whole frames, backward", 16, 2, kStereoSpeakers, 1000, 1, 0, 999, 2},
      {"whole frames, forward by many", 24, 6, TALSpeakers::FromBits(kSurround), 300, 10, 200, 100,
       6},
      {"channel by channel, forward", 16, 2, frontLeft, 5, 0, 1, 4, 1},
      {"channel by channel, backward", 16, 2, frontLeft, 5, 1, 0, 4, 1},
      {"channel by channel, forward, 8 bits", 8, 2, frontLeft, 12, 2, 5, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TALAudioBuffer> buffer = Numbered(c.bits, c.channels, c.frames, c.speakers);
    std::vector<Samples> expected;
    for (std::uint32_t channel = 0; channel < c.channels; ++channel) {
      const Samples before = ChannelOf(*buffer, static_cast<std::int32_t>(channel));
      Samples after = before;
      if (channel < c.pairedChannels) {
        // The expected channels are worked out from a snapshot taken before the copy, and unpaired
        // channels keep their samples.
        std::copy_n(before.begin() + c.index, c.count, after.begin() + c.destIndex);
      }
      expected.push_back(after);
    }
    buffer->CopyRange(c.index, *buffer, c.destIndex, c.count);
    for (std::uint32_t channel = 0; channel < c.channels; ++channel) {
      EXPECT_EQ(ChannelOf(*buffer, static_cast<std::int32_t>(channel)), expected[channel])
          << "channel " << channel;
    }
  }
}

TEST(AudioBufferCopyRange, IntoASharedDestinationLeavesItsOtherOwnerAlone) {
  const IPtr<TALAudioBuffer> source = Numbered(16, 1, 2);
  const IPtr<TALAudioBuffer> dest = TALAudioBuffer::CreateSize(8000, 16, 1, 2);
  dest->Zero();
  const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateEx(*dest);
  source->CopyRange(0, *dest, 0, 2);
  // Writing into the shared destination splits it first, so the sharer keeps its zeros.
  EXPECT_EQ(ChannelOf(*dest, 0), (Samples{1, 11}));
  EXPECT_EQ(ChannelOf(*sharer, 0), (Samples{0, 0}));
}

TEST(AudioBufferCopyRange, RangesBeyondEitherBufferAreRangeErrorsAndIntoOthersBytesAreCopied) {
  const IPtr<TALAudioBuffer> source = Numbered(16, 2, 2);
  const IPtr<TALAudioBuffer> dest = Numbered(16, 2, 3);
  // Frames 1 and 2 of a two-frame source, then frames 2 and 3 of a three-frame destination, lie
  // outside the buffers, and neither attempt writes to the destination.
  EXPECT_THROW(source->CopyRange(1, *dest, 0, 2), ERangeError);
  EXPECT_THROW(source->CopyRange(0, *dest, 2, 2), ERangeError);
  EXPECT_EQ(ChannelOf(*dest, 0), (Samples{1, 11, 21}));

  // A block of three zeros, so the two copied bytes show between untouched ones.
  const IPtr<TSLBlockBuffer> block = TSLBlockBuffer::CreateValue(3, 0);
  source->CopyRange(2, *block, 1, 2);  // bytes: the low and high byte of sample (0, 1)
  EXPECT_EQ(testing_buffers::ItemsIn(*block), (Bytes{0, 2, 0}));
}

TEST(AudioBufferSamples, AccessChecksTheChannelThenTheIndex) {
  const IPtr<TALAudioBuffer> buffer = Numbered(16, 2, 2);
  const auto message = [&](std::int32_t index, std::int32_t channel) {
    try {
      buffer->GetSample(index, channel);
    } catch (const ERangeError& error) {
      return std::string(error.what());
    }
    return std::string("none");
  };
  // The channel is checked first, so an index of 5 goes unreported while the channel is out of
  // range.
  EXPECT_EQ(message(0, 2), "Channel out of range = 2");
  EXPECT_EQ(message(5, 2), "Channel out of range = 2");
  EXPECT_EQ(message(2, 0), "Index out of range = 2");
  // −1 is reported as its unsigned 32-bit value, 2^32 − 1.
  EXPECT_EQ(message(-1, 0), "Index out of range = 4294967295");
  EXPECT_THROW(buffer->SetSample(0, -1, 0), ERangeError);
  EXPECT_EQ(message(1, 1), "none");
}

TEST(AudioBufferSamples, EachWidthStoresItsLowBitsAndReadsItsOwnRange) {
  struct Case {
    std::uint32_t bits;
    std::int32_t written, read;
  };
  // Each width keeps only its low bits and reads them back signed, except 8 bits, which read
  // unsigned: 263 keeps 7, −1 reads 255, 40000 reads 40000 − 65536 = −25536, and 8388608 reads
  // −8388608.
  const Case cases[] = {
      {8, 255, 255},
      {8, 256 + 7, 7},
      {8, -1, 255},
      {12, -2048, -2048},
      {16, 40000, 40000 - 65536},
      {24, -1, -1},
      {24, -8388608, -8388608},
      {24, 8388608, -8388608},
      {32, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.written);
    const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(8000, c.bits, 2, 1);
    buffer->SetSample(0, 0, 0);
    buffer->SetSample(0, 1, c.written);
    EXPECT_EQ(buffer->GetSample(0, 1), c.read);
    // Channel 0 stays 0, so the write did not spill into its neighbour.
    EXPECT_EQ(buffer->GetSample(0, 0), 0);
  }
}

// Channels sit a whole container apart, whatever the valid bits: read against
// the stored bytes.
TEST(AudioBufferSamples, TheSecondChannelOfNarrowValidBitsStartsAfterTheFirstsContainer) {
  const IPtr<TALAudioBuffer> twenty = TALAudioBuffer::CreateSize(8000, 20, 2, 1);
  // Channel 0 takes the first 24-bit container; channel 1 starts at byte 3 and reads little-endian
  // as 0x012345.
  const std::uint8_t frame20[] = {0, 0, 0, 0x45, 0x23, 0x01};
  std::copy(std::begin(frame20), std::end(frame20), twenty->Write());
  EXPECT_EQ(twenty->GetSample(0, 1), 0x012345);
  EXPECT_EQ(twenty->GetSample(0, 0), 0);
  const IPtr<TALAudioBuffer> twelve = TALAudioBuffer::CreateSize(8000, 12, 2, 1);
  // In a 16-bit container, the second channel starts at byte 2.
  const std::uint8_t frame12[] = {0, 0, 0x23, 0x01};
  std::copy(std::begin(frame12), std::end(frame12), twelve->Write());
  EXPECT_EQ(twelve->GetSample(0, 1), 0x0123);
  EXPECT_EQ(twelve->GetSample(0, 0), 0);
}

TEST(AudioBufferSamples, EqualityWithAValueCoversEveryChannelOrOne) {
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(8000, 24, 2, 3);
  buffer->SetChannelValue(0, -5);
  buffer->SetChannelValue(1, -5);
  EXPECT_TRUE(buffer->IsEqualToValue(-5));
  buffer->SetSample(2, 1, 4);
  EXPECT_FALSE(buffer->IsEqualToValue(-5));
  EXPECT_TRUE(buffer->IsChannelEqualToValue(0, -5));
  EXPECT_FALSE(buffer->IsChannelEqualToValue(1, -5));
  EXPECT_THROW(buffer->IsChannelEqualToValue(2, -5), ERangeError);
  // An empty buffer equals any value.
  EXPECT_TRUE(Make<TALAudioBuffer>()->IsEqualToValue(3));
}

TEST(AudioBufferSerialization, ARoundTripRecreatesFormatSizeAndSamples) {
  const IPtr<TALAudioBuffer> source = Numbered(20, 6, 3, TALSpeakers::FromBits(kSurround));
  // The buffer number travels through serialisation along with the format.
  source->GetSequenceStamp()->SetBufferNumber(12);
  const runtime::SerialNode document = runtime::Serialize(*source);

  // Read into a default buffer, so the format, size and samples all come from the document.
  const IPtr<TALAudioBuffer> read = Make<TALAudioBuffer>();
  runtime::Deserialize(document, *read);
  EXPECT_EQ(HeaderOf(*read), HeaderOf(*source));
  EXPECT_EQ(read->GetSize(), 3u);
  EXPECT_EQ(BytesOf(*read), BytesOf(*source));
  EXPECT_EQ(read->GetSequenceStamp()->GetBufferNumber(), 12);
}

TEST(AudioBufferSerialization, TheSameFormatAndSizeKeepTheContainer) {
  const IPtr<TALAudioBuffer> source = Numbered(16, 2, 2);
  const IPtr<TALAudioBuffer> read = TALAudioBuffer::CreateSize(44100, 16, 2, 2);
  const TALSmartAudioBuffer* container = read->AudioContainer();
  runtime::Deserialize(runtime::Serialize(*source), *read);
  // Matching format and size keep the reader's container, and only the samples are replaced.
  EXPECT_EQ(read->AudioContainer(), container);
  EXPECT_EQ(ChannelOf(*read, 1), (Samples{2, 12}));
}

TEST(AudioBufferSerialization, ReadingStopsAtTheFirstAbsentKey) {
  const IPtr<TALAudioBuffer> source = Numbered(16, 2, 2);
  runtime::SerialNode document = runtime::Serialize(*source);
  std::erase_if(document.members, [](const runtime::SerialMember& m) {
    return m.key == "SampleRate" || m.key == "Data";
  });
  const IPtr<TALAudioBuffer> read = Make<TALAudioBuffer>();
  runtime::Deserialize(document, *read);
  // Without SampleRate and Data, the reader's header comes out as an empty buffer's, not with the
  // source's two channels or 16 bits.
  EXPECT_EQ(HeaderOf(*read), ExpectedHeader(11025, 8, 8, 1, 1));
}

TEST(AudioBufferSerialization, StoredValuesAreRangeCheckedBeforeAnyAllocation) {
  struct Case {
    const char* key;
    std::int64_t value;
  };
  // 0x7FFFFFFF frames of 8 bytes come to about 2^34 bytes. A rate of 2^33 does not fit the
  // header's 4-byte rate field, and 70000 channels do not fit its 2-byte channel field.
  const Case cases[] = {
      {"Size", 1LL << 40},      {"Size", 0x7FFFFFFF}, {"Size", -1},
      {"Channels", 70000},      {"Channels", -2},     {"BitsPerSample", 0},
      {"BitsPerSample", 33},    {"SampleRate", -1},   {"SampleRate", 1LL << 33},
      {"ChannelMask", 1 << 18}, {"ChannelMask", -1},
  };
  const IPtr<TALAudioBuffer> source = Numbered(32, 2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " = " << c.value);
    runtime::SerialNode document = runtime::Serialize(*source);
    for (runtime::SerialMember& member : document.members) {
      // Only the named member is altered; the others keep the source's values.
      if (member.key == c.key) member.value.integer = c.value;
    }
    const IPtr<TALAudioBuffer> read = Numbered(8, 1, 1);
    const ScopedHeapFailure noHeap(0);  // an allocation would fail with another error
    EXPECT_THROW(runtime::Deserialize(document, *read), ERangeError);
    // The read buffer keeps its own header: Numbered(8, 1, 1) is 8-bit mono at 44100 Hz.
    EXPECT_EQ(HeaderOf(*read), ExpectedHeader(44100, 8, 8, 1, 1));
  }
}

}  // namespace
}  // namespace vx

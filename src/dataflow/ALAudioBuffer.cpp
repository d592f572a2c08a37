/*
 * Builds audio buffers whose container starts with the wave-format header followed by interleaved
 * frames, and keeps the cached format fields in step with that header. The factories compute the
 * container's byte count (ContainerBytes) and allocate it with the header copied in
 * (ContainerWith), optionally copying samples after it; CreateEx and the functions built on it
 * share an existing container instead. Whenever the container is set or changes, RefreshFormat
 * re-reads the header, so Resize and SerializationReadExtra only swap containers and set
 * FByteSize. CopyRange, the sample accessors and the value tests address a sample as frame ×
 * FDataStep + channel × sample bytes from the first sample.
 */
#include "dataflow/ALAudioBuffer.h"

#include <bit>
#include <cstring>
#include <limits>

#include "dataflow/ALSampleKernels.h"
#include "platform/rtl/CachedCast.h"
#include "platform/rtl/ClassName.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

constexpr std::uint32_t kHeaderSize = sizeof(TALWaveFormatExtensible);

// The bytes of a container holding the header and `size` frames of `format`.
// ERangeError beyond what one block can hold.
std::uint32_t ContainerBytes(const TALWaveFormatExtensible& format, std::uint32_t size) {
  // Computed in 64 bits so a large frame count cannot wrap: 1000 frames of 4 bytes give 4000 +
  // kHeaderSize.
  const std::uint64_t bytes = std::uint64_t{size} * format.nBlockAlign + kHeaderSize;
  // The limit keeps the total within a signed 32-bit count, the type the byte counts are later
  // cast to for the vector routines.
  if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    throw ERangeError(Format("Audio buffer size out of range: %u frames of %u bytes", size,
                             static_cast<unsigned>(format.nBlockAlign)));
  }
  return static_cast<std::uint32_t>(bytes);
}

// A new container of `bytes` bytes that starts with `format`.
TALSmartAudioBuffer* ContainerWith(const TALWaveFormatExtensible& format, std::uint32_t bytes) {
  // The container is not cleared: only the header is written, and the sample bytes stay undefined
  // until filled.
  auto* container = new TALSmartAudioBuffer(bytes);
  std::memcpy(container->GetRawData(), &format, kHeaderSize);
  return container;
}

std::uint32_t SpeakerMaskOf(TALSpeakers speakers) {
  // Only the speaker-position bits of the set are kept.
  return static_cast<std::uint32_t>(speakers.Bits()) & kSpeakerBits;
}

// A stored value that must lie in `low` … `high`: ERangeError otherwise.
std::uint32_t StoredValue(const char* key, std::int64_t value, std::int64_t low,
                          std::int64_t high) {
  // Both bounds are inclusive, and the check runs before the caller changes anything.
  if (value < low || value > high) {
    throw ERangeError(Format("%s out of range = %lld", key, static_cast<long long>(value)));
  }
  return static_cast<std::uint32_t>(value);
}

// A buffer of `format` and `size` frames holding a copy of `data`, which must be given.
IPtr<TALAudioBuffer> WithSamples(const void* data, const TALWaveFormatExtensible& format,
                                 std::uint32_t size) {
  Assert(data != nullptr, "The sample data must be given");
  const IPtr<TALAudioBuffer> buffer = Make<TALAudioBuffer>(format, size);
  // GetByteSize is size × nBlockAlign here, so `data` must hold at least that many bytes.
  SLBasicDispatcher::ippsCopy_8u(static_cast<const std::uint8_t*>(data), buffer->Write(),
                                 static_cast<std::int32_t>(buffer->GetByteSize()));
  return buffer;
}

}  // namespace

TALAudioBuffer::TALAudioBuffer() : TALAudioBuffer(MakeWaveFormat(11025, 8, 1, 1), 0) {}

// ContainerBytes throws before ContainerWith allocates, and both calls give the same count, so an
// out-of-range size allocates nothing.
TALAudioBuffer::TALAudioBuffer(const TALWaveFormatExtensible& format, std::uint32_t size)
    : TMLMediaBuffer(nullptr, ContainerWith(format, ContainerBytes(format, size)),
                     ContainerBytes(format, size)) {}

TALAudioBuffer::TALAudioBuffer(TSharedStorage share, TALAudioBuffer& other)
    : TMLMediaBuffer(share, other) {}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateSize(std::uint32_t rate, std::uint32_t bits,
                                                std::uint32_t channels, std::uint32_t size) {
  return Make<TALAudioBuffer>(MakeWaveFormat(rate, bits, channels, DefaultChannelMask(channels)),
                              size);
}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateSizeEx(std::uint32_t rate, std::uint32_t bits,
                                                  std::uint32_t channels, std::uint32_t size,
                                                  TALSpeakers speakers) {
  // Unlike CreateDataEx, the mask goes through ChannelMaskFor, which fits it to the channel count.
  const std::uint32_t mask = ChannelMaskFor(channels, SpeakerMaskOf(speakers));
  return Make<TALAudioBuffer>(MakeWaveFormat(rate, bits, channels, mask), size);
}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateData(const void* data, std::uint32_t rate,
                                                std::uint32_t bits, std::uint32_t channels,
                                                std::uint32_t size) {
  return WithSamples(data, MakeWaveFormat(rate, bits, channels, DefaultChannelMask(channels)),
                     size);
}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateDataEx(const void* data, std::uint32_t rate,
                                                  std::uint32_t bits, std::uint32_t channels,
                                                  std::uint32_t size, TALSpeakers speakers) {
  // Only SpeakerMaskOf filters the mask: its non-speaker bits are dropped and it is not fitted to
  // the channel count.
  return WithSamples(data, MakeWaveFormat(rate, bits, channels, SpeakerMaskOf(speakers)), size);
}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateWaveFormat(const TALWaveFormatExtensible* format,
                                                      std::uint32_t size) {
  Assert(format != nullptr, "CreateWaveFormat needs a format record");
  // The record's valid bits, not its container bits, are passed on, so the container width is
  // derived again from them.
  return CreateSizeEx(format->nSamplesPerSec, format->wValidBitsPerSample, format->nChannels, size,
                      TALSpeakers::FromBits(format->dwChannelMask));
}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateEx(TALAudioBuffer& other) {
  // Shares the container; no sample is copied until one side writes.
  return Make<TALAudioBuffer>(kSharedStorage, other);
}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateUniversal(const IPtr<ISLData>& other) {
  return CreateEx(AudioBufferOf(other));
}

TALAudioBuffer& TALAudioBuffer::AudioBufferOf(const IPtr<ISLData>& other) {
  // A null pointer and an object with no instance both end in the EIntfCastError that names
  // "missing object".
  TSLData* object = other ? other->GetInstance() : nullptr;
  // Every buffer received asks this: the cached cast spares a search of the class tree.
  auto* audio = object != nullptr ? CachedDynamicCast<TALAudioBuffer>(object) : nullptr;
  if (audio == nullptr) {
    throw EIntfCastError(
        Format("A %s cannot be taken as an audio buffer",
               object != nullptr ? ClassNameOf(*object).c_str() : "missing object"));
  }
  return *audio;
}

IPtr<TALAudioBuffer> TALAudioBuffer::CreateCopy(const IPtr<TALAudioBuffer>& other) {
  Assert(other != nullptr, "CreateCopy needs a buffer");
  return CreateEx(*other);
}

IPtr<ISLData> TALAudioBuffer::MakeCopy() {
  return CreateEx(*this);
}

std::uint32_t TALAudioBuffer::GetSize() {
  const std::uint32_t bytes = GetByteSize();
  // With 4000 sample bytes and a 4-byte frame this gives 1000; the zero test keeps a zero-channel
  // header from dividing by zero.
  return bytes == 0 || FDataStep == 0 ? 0 : bytes / FDataStep;
}

TALSmartAudioBuffer* TALAudioBuffer::AudioContainer() const {
  // Audio buffers hold audio containers only: their constructors make them,
  // and Assign takes the storage of media buffers, whose containers they are.
  return static_cast<TALSmartAudioBuffer*>(DataContainer());
}

TALSmartAudioBuffer* TALAudioBuffer::CreateDataContainer(std::uint32_t bytes) {
  return new TALSmartAudioBuffer(bytes);
}

// Every container swap passes through here or DataContainerChanged, which is what keeps the cached
// fields matching the header.
void TALAudioBuffer::SetDataContainer(TSLSmartBuffer* container) {
  TMLMediaBuffer::SetDataContainer(container);
  RefreshFormat();
}

void TALAudioBuffer::DataContainerChanged() {
  RefreshFormat();
}

// The cached pointers point into the current container, so they must be re-read after every swap.
void TALAudioBuffer::RefreshFormat() {
  auto* header = static_cast<std::uint8_t*>(AudioContainer()->GetRawData());
  FWaveFormat = reinterpret_cast<TALWaveFormatExtensible*>(header);
  FChannels = FWaveFormat->nChannels;
  FBitsPerSample = FWaveFormat->wValidBitsPerSample;
  FChannelMask = FWaveFormat->dwChannelMask;
  FSampleBitWidth = FWaveFormat->wBitsPerSample;
  FDataStep = FWaveFormat->nBlockAlign;
  // The offset comes from the header's cbSize, so a header with a longer extension moves the first
  // sample accordingly.
  FDataOffset = static_cast<std::int32_t>(GetHeaderSize());
  FDataPtr = header + FDataOffset;
}

void TALAudioBuffer::Resize(std::uint32_t size, bool preserveData) {
  if (size == 0) return;
  // The header is copied out first because FWaveFormat points into the container that
  // SwitchContainer may replace.
  const TALWaveFormatExtensible header = *FWaveFormat;
  const std::uint32_t bytes = ContainerBytes(header, size);
  TALSmartAudioBuffer* container = AudioContainer();
  // Only a growth can allocate; a shrink, or a growth inside a private container with enough room,
  // just changes FByteSize.
  if (size > GetSize() && (!container->SingleOwner() || container->AllocatedSize() < bytes)) {
    TALSmartAudioBuffer* fresh = ContainerWith(header, bytes);
    // The fresh container holds the header; without preserveData its samples stay undefined.
    if (preserveData) fresh->CopyFrom(*container);
    SwitchContainer(fresh);
  }
  // FByteSize counts the header too, as ContainerBytes does.
  FByteSize = bytes;
  Changed();
}

void TALAudioBuffer::CopyRange(std::uint32_t index, TSLGenericBuffer& dest, std::uint32_t destIndex,
                               std::uint32_t count) {
  // Any other destination gets the generic byte copy.
  auto* target = dynamic_cast<TALAudioBuffer*>(&dest);
  if (target == nullptr) {
    TMLMediaBuffer::CopyRange(index, dest, destIndex, count);
    return;
  }
  // Both ranges are checked before any write or copy-on-write happens.
  CheckRange(index, count, GetSize());
  CheckRange(destIndex, count, target->GetSize());
  if (count == 0) return;
  // Within one container the destination moves to a copy while the source
  // keeps reading the old samples.
  const IPtr<TALAudioBuffer> source =
      target->DataContainer() == DataContainer() ? CreateEx(*this) : IPtr<TALAudioBuffer>(this);
  std::uint8_t* frames = target->Modify() + destIndex * target->FDataStep;
  const std::uint8_t* from = source->Read() + index * FDataStep;
  // Alike on both sides, with a position for every channel: the pairs are
  // the channels in order, so the frames are copied whole.
  if (FSampleBitWidth == target->FSampleBitWidth && FChannels == target->FChannels &&
      FChannelMask == target->FChannelMask &&
      static_cast<std::uint32_t>(std::popcount(FChannelMask & kSpeakerBits)) >= FChannels) {
    std::memcpy(frames, from, std::size_t{count} * FDataStep);
    return;
  }
  // Bytes per sample in each container: 24 bits give 3.
  const std::uint32_t sourceBytes = FSampleBitWidth / 8;
  const std::uint32_t targetBytes = target->FSampleBitWidth / 8;
  const auto rows = static_cast<std::int32_t>(count);
  const auto sourceStep = static_cast<std::int32_t>(FDataStep);
  const auto targetStep = static_cast<std::int32_t>(target->FDataStep);
  // Each pair is converted column by column, striding by each buffer's frame size; a destination
  // channel with no source partner is filled with 0.
  ForEachChannelPair(
      FChannelMask, FChannels, target->FChannelMask, target->FChannels,
      [&](std::uint32_t s, std::uint32_t d) {
        ConvertSamples(from + s * sourceBytes, sourceStep, FSampleBitWidth,
                       frames + d * targetBytes, targetStep, target->FSampleBitWidth, rows);
      },
      [&](std::uint32_t d) {
        FillSampleColumn(0, target->FSampleBitWidth, frames + d * targetBytes, targetStep, rows);
      });
}

void TALAudioBuffer::SerializationWriteExtra(runtime::SerialWriter& writer) {
  writer.WriteInt64("Size", GetSize());
  writer.WriteInt64("Channels", FChannels);
  writer.WriteInt64("BitsPerSample", FBitsPerSample);
  writer.WriteInt64("SampleRate", GetSampleRate());
  // Only the speaker bits are written, the range that reading accepts back.
  writer.WriteInt64("ChannelMask", FChannelMask & kSpeakerBits);
}

void TALAudioBuffer::SerializationReadExtra(runtime::SerialReader& reader) {
  std::int64_t size, channels, bits, rate, mask;
  // A missing key leaves the buffer untouched.
  if (!reader.ReadInt64("Size", size) || !reader.ReadInt64("Channels", channels) ||
      !reader.ReadInt64("BitsPerSample", bits) || !reader.ReadInt64("SampleRate", rate) ||
      !reader.ReadInt64("ChannelMask", mask)) {
    return;
  }
  constexpr std::int64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  // Every value is checked before anything changes, so a bad one throws with the buffer as it was.
  const std::uint32_t frames = StoredValue("Size", size, 0, kMax32);
  const std::uint32_t channelCount =
      StoredValue("Channels", channels, 0, std::numeric_limits<std::uint16_t>::max());
  const std::uint32_t validBits = StoredValue("BitsPerSample", bits, 1, 32);
  const std::uint32_t sampleRate = StoredValue("SampleRate", rate, 0, kMax32);
  const std::uint32_t speakers = StoredValue("ChannelMask", mask, 0, kSpeakerBits);
  // The same format and size keep the container and its samples.
  if (channelCount == FChannels && validBits == FBitsPerSample && sampleRate == GetSampleRate() &&
      speakers == FChannelMask && frames == GetSize()) {
    return;
  }
  const TALWaveFormatExtensible format =
      MakeWaveFormat(sampleRate, validBits, channelCount, ChannelMaskFor(channelCount, speakers));
  const std::uint32_t bytes = ContainerBytes(format, frames);
  // The new container's samples are undefined; the old ones are not carried over.
  SwitchContainer(ContainerWith(format, bytes));
  FByteSize = bytes;
  Changed();
}

void TALAudioBuffer::CheckChannel(std::int32_t channel) const {
  // The unsigned cast turns a negative channel into a huge value, so one comparison rejects both:
  // −1 becomes 4294967295.
  if (static_cast<std::uint32_t>(channel) >= FChannels) {
    throw ERangeError(Format("Channel out of range = %u", static_cast<unsigned>(channel)));
  }
}

std::uint32_t TALAudioBuffer::SampleOffset(std::int32_t index, std::int32_t channel) {
  CheckChannel(channel);
  if (static_cast<std::uint32_t>(index) >= GetSize()) {
    throw ERangeError(Format("Index out of range = %u", static_cast<unsigned>(index)));
  }
  // Frame 10, channel 1 of 16-bit stereo: 10 × 4 + 1 × 2 = 42 bytes from the first sample.
  return static_cast<std::uint32_t>(index) * FDataStep +
         static_cast<std::uint32_t>(channel) * (FSampleBitWidth / 8);
}

std::int32_t TALAudioBuffer::GetSample(std::int32_t index, std::int32_t channel) {
  const std::uint32_t offset = SampleOffset(index, channel);
  return ReadSample(Read() + offset, FSampleBitWidth);
}

void TALAudioBuffer::SetSample(std::int32_t index, std::int32_t channel, std::int32_t value) {
  // Modify runs before the range checks, so the samples become private even when the index then
  // throws.
  std::uint8_t* samples = Modify();
  WriteSample(value, samples + SampleOffset(index, channel), FSampleBitWidth);
}

bool TALAudioBuffer::IsEqualToValue(std::int32_t value) {
  // A buffer without channels returns true.
  for (std::uint32_t channel = 0; channel < FChannels; ++channel) {
    if (!IsChannelEqualToValue(static_cast<std::int32_t>(channel), value)) return false;
  }
  return true;
}

bool TALAudioBuffer::IsChannelEqualToValue(std::int32_t channel, std::int32_t value) {
  CheckChannel(channel);
  // The first sample of the channel; each later one lies a full frame further on.
  const std::uint8_t* first = Read() + channel * (FSampleBitWidth / 8);
  for (std::uint32_t frame = 0; frame < GetSize(); ++frame) {
    if (ReadSample(first + frame * FDataStep, FSampleBitWidth) != value) return false;
  }
  return true;
}

}  // namespace vx

#pragma once
// The audio buffer: interleaved integer PCM samples of 8, 16, 24 or 32 bits
// that every audio pin carries. Its container's memory starts with the 40-byte
// format header (ALWaveFormat.h), so the format travels with the samples;
// frame after frame follow, channel 0 first in each frame. 8-bit samples are
// unsigned bytes whose zero is 127; the others are signed.
//
// Copies share the container; Read never copies, Write moves a shared buffer
// to fresh storage that keeps the header but not the samples, Modify to a
// private copy of both. A receiver of a supplied buffer wraps it with
// CreateUniversal, which copies nothing, and never writes into it except
// through Write or Modify; one that only reads it while the operation holds
// it takes it as it is (AudioBufferOf).
//
// Sizes count frames (GetSize) or sample bytes without the header
// (GetByteSize); the byte size kept by the generic buffer counts the header
// too. The cached format fields always agree with the current container's
// header.
//
// The arithmetic dispatches on the container width to a vector entry or a
// sample kernel (ALSampleKernels.h). Entries saturate as their contracts say;
// the kernels keep the low bits, so their results wrap. The whole-buffer
// operations cover every sample; the channel operations one channel's
// samples; the operations with another buffer the frames both have.

#include <cstdint>

#include "dataflow/ALSampleKernels.h"
#include "dataflow/ALSmartAudioBuffer.h"
#include "dataflow/ALWaveFormat.h"
#include "dataflow/MLMediaBuffer.h"
#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLRealBuffer.h"

namespace vx {

class TALAudioBuffer;
using IALAudioBuffer = TALAudioBuffer;

class TALAudioBuffer : public TMLMediaBuffer {
 public:
  // Create: the header of an empty buffer: 1 channel, 11025 Hz, 8 bits, mask 1.
  TALAudioBuffer();
  // A new container holding `format` as given and room for `size` frames, not
  // cleared. ERangeError beyond 2^31 − 1 bytes, EOutOfMemory.
  TALAudioBuffer(const TALWaveFormatExtensible& format, std::uint32_t size);
  // Shares `other`'s container and byte size, with copies of its custom items.
  TALAudioBuffer(TSharedStorage, TALAudioBuffer& other);

  // `size` frames of `bits` valid bits (the container rounded up to a
  // multiple of 8) and `channels` channels at `rate` Hz, samples undefined;
  // the mask (1 shl channels) − 1, the shift count taken modulo 32. ERangeError
  // for bits outside 1 … 32, a frame of more than 65535 bytes or more than
  // 2^31 − 1 bytes in all.
  static IPtr<TALAudioBuffer> CreateSize(std::uint32_t rate, std::uint32_t bits,
                                         std::uint32_t channels, std::uint32_t size);
  // The same with `speakers` as mask, kept to the first `channels` of them
  // (none: the default mask).
  static IPtr<TALAudioBuffer> CreateSizeEx(std::uint32_t rate, std::uint32_t bits,
                                           std::uint32_t channels, std::uint32_t size,
                                           TALSpeakers speakers);
  // CreateSize, then the sample bytes copied from `data`, which must be given.
  static IPtr<TALAudioBuffer> CreateData(const void* data, std::uint32_t rate, std::uint32_t bits,
                                         std::uint32_t channels, std::uint32_t size);
  // The same with `speakers` stored as the mask unchanged.
  static IPtr<TALAudioBuffer> CreateDataEx(const void* data, std::uint32_t rate, std::uint32_t bits,
                                           std::uint32_t channels, std::uint32_t size,
                                           TALSpeakers speakers);
  // CreateSizeEx with the record's rate, valid bits, channels and speaker
  // positions; the record must be given.
  static IPtr<TALAudioBuffer> CreateWaveFormat(const TALWaveFormatExtensible* format,
                                               std::uint32_t size);
  static IPtr<TALAudioBuffer> CreateEx(TALAudioBuffer& other);
  // A buffer sharing the storage of the audio buffer behind `other`.
  // EIntfCastError, naming the class, when it is no audio buffer.
  static IPtr<TALAudioBuffer> CreateUniversal(const IPtr<ISLData>& other);
  // The audio buffer behind `other` itself, checked as CreateUniversal checks
  // it: for a receiver that only reads it while `other` holds it.
  static TALAudioBuffer& AudioBufferOf(const IPtr<ISLData>& other);
  // The same; `other` must be given.
  static IPtr<TALAudioBuffer> CreateCopy(const IPtr<TALAudioBuffer>& other);

  IPtr<ISLData> MakeCopy() override;

  // The sample bytes, without the header.
  std::uint32_t GetByteSize() override { return FByteSize - FDataOffset; }
  std::uint32_t GetSamplesByteSize() { return GetByteSize(); }
  // The frames; 0 without sample bytes or channels.
  std::uint32_t GetSize() override;
  // Changes the size to `size` frames; nothing for 0. A growth allocates when
  // the container is shared or too small: the new container holds the header
  // and, when `preserveData`, the old bytes. A shrink keeps the container.
  // ERangeError beyond 2^31 − 1 bytes, before anything changes.
  virtual void Resize(std::uint32_t size, bool preserveData);

  // Into an audio buffer, `count` frames from frame `index` to frame
  // `destIndex`, channels paired by speaker position (ForEachChannelPair):
  // each pair converted to the destination's width (ConvertSamples), each
  // destination channel without a partner filled with 0. Into any other
  // buffer, bytes. ERangeError, before anything changes, for ranges beyond
  // either buffer.
  void CopyRange(std::uint32_t index, TSLGenericBuffer& dest, std::uint32_t destIndex,
                 std::uint32_t count) override;

  // "Size", "Channels", "BitsPerSample", "SampleRate", "ChannelMask". Reading
  // stops at the first absent key; a different format or size gets a new
  // container with a fresh header (mask rule applied). ERangeError, before
  // anything changes, for values outside what a header can hold.
  void SerializationReadExtra(runtime::SerialReader& reader) override;
  void SerializationWriteExtra(runtime::SerialWriter& writer) override;

  std::uint32_t GetChannels() const { return FChannels; }
  // The valid bits.
  std::uint32_t GetBitsPerSample() const { return FBitsPerSample; }
  std::uint32_t GetSampleRate() const { return FWaveFormat->nSamplesPerSec; }
  // Bytes per frame.
  std::uint32_t GetDataStep() const { return FDataStep; }
  std::uint32_t GetChannelMask() const { return FChannelMask; }
  // The container bits: 8, 16, 24 or 32.
  std::uint32_t GetSampleBitWidth() const { return FSampleBitWidth; }
  void GetWaveFormat(TALWaveFormatExtensible& format) const { format = *FWaveFormat; }
  std::uint32_t GetHeaderSize() const { return FWaveFormat->cbSize + 18u; }
  TALSmartAudioBuffer* AudioContainer() const;

  const std::uint8_t* Read() { return ByteRead(); }
  std::uint8_t* Write() { return ByteWrite(); }
  std::uint8_t* Modify() { return ByteModify(); }

  // The sample of frame `index` in `channel`, as stored (an 8-bit sample as
  // its byte). ERangeError "Channel out of range = %u", then "Index out of
  // range = %u".
  std::int32_t GetSample(std::int32_t index, std::int32_t channel);
  // Makes the samples private first, then checks as GetSample and stores the
  // low bits of `value`.
  void SetSample(std::int32_t index, std::int32_t channel, std::int32_t value);
  // Every sample (of one channel) reads as `value` (true without samples).
  // ERangeError for a channel outside the buffer.
  bool IsEqualToValue(std::int32_t value);
  bool IsChannelEqualToValue(std::int32_t channel, std::int32_t value);

  // this op= other over the frames both have. A mono `other` applies to every
  // channel; otherwise channels pair by speaker position and channels without
  // a partner stay. 8 bits around 127, 16 bits saturated, 24 and 32 bits
  // wrapping; a division by a zero sample gives the zero. ERangeError, before
  // anything changes, when the container widths differ.
  void Add(TALAudioBuffer& other);
  void Subtract(TALAudioBuffer& other);
  void Multiply(TALAudioBuffer& other);
  void Divide(TALAudioBuffer& other);

  // Every sample = value (8 bits: value + 127).
  void SetValue(std::int32_t value);
  // Every sample op= value, in the sample's own units (8 bits: on the raw
  // bytes, held within 0 … 255; 16 bits saturated; 24 bits wrapping; 32 bits
  // saturated, divided truncating). A shared buffer moves to fresh storage
  // that receives the results; the other holders keep the old samples.
  // DivideValue(0) does nothing.
  void AddValue(std::int32_t value);
  void SubtractValue(std::int32_t value);
  void MultiplyValue(std::int32_t value);
  void DivideValue(std::int32_t value);
  // The same for one channel (32 bits wrapping); the other channels keep
  // their samples. ERangeError for a channel outside the buffer.
  void SetChannelValue(std::int32_t channel, std::int32_t value);
  void AddChannelValue(std::int32_t channel, std::int32_t value);
  void SubtractChannelValue(std::int32_t channel, std::int32_t value);
  void MultiplyChannelValue(std::int32_t channel, std::int32_t value);
  void DivideChannelValue(std::int32_t channel, std::int32_t value);
  // Silence: 127 for 8 bits, 0 otherwise.
  void Zero();
  // Every sample = Round(gain × sample) around its zero, the low bits kept;
  // nothing at all (not even the copy) for a gain of 1.
  void Scale(double gain);

  // One channel's samples around their zero (8 bits: byte − 127), unscaled.
  // ERangeError for a channel outside the buffer.
  IPtr<TSLIntegerBuffer> GetChannelIntegers(std::int32_t channel);
  IPtr<TSLRealBuffer> GetChannelReals(std::int32_t channel);

 protected:
  void SetDataContainer(TSLSmartBuffer* container) override;
  void DataContainerChanged() override;
  // A new container of `bytes` bytes.
  virtual TALSmartAudioBuffer* CreateDataContainer(std::uint32_t bytes);

 private:
  // kernel(source, target, sample count) over every sample: in place on a
  // private buffer (source = target); a shared one keeps the old samples as the
  // source and moves to fresh storage for the results.
  template <class Kernel>
  void TransformSamples(const Kernel& kernel);
  template <class Entries>
  void ApplyValue(TALSampleOperation operation, std::int32_t value, const Entries& entries);
  template <class Entries>
  void ApplyChannelValue(TALSampleOperation operation, std::int32_t channel, std::int32_t value,
                         const Entries& entries);
  template <class Entry>
  void CombineWith(TALSampleOperation operation, TALAudioBuffer& other, const Entry& entry16);

  // Re-reads the cached fields from the current container's header.
  void RefreshFormat();
  void CheckChannel(std::int32_t channel) const;
  // The offset of frame `index` in `channel` from the first sample, after the range checks.
  std::uint32_t SampleOffset(std::int32_t index, std::int32_t channel);
  // Every sample of the buffer.
  std::int32_t SampleCount();

  std::uint32_t FChannels = 0;
  std::uint32_t FBitsPerSample = 0;
  std::uint32_t FChannelMask = 0;
  std::uint32_t FSampleBitWidth = 0;
  std::uint32_t FDataStep = 0;
  std::int32_t FDataOffset = 0;
  TALWaveFormatExtensible* FWaveFormat = nullptr;  // the header in the current container
};

}  // namespace vx

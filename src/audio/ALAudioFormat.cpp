/*
 * Keeps one extensible wave format record whose derived fields always follow the stored channels,
 * valid bits and sample rate. Each setter goes through Change, which stores the value under the
 * shared lock, recomputes the record when the field belongs to it, and then calls the owner's
 * change procedure if the value differed. TALAudioFormat adds a buffer size that lies outside the
 * record, and TALOptionalAudioFormat adds an Enabled flag. Readers get either single fields or a
 * whole copy of the record taken inside one section.
 */
#include "audio/ALAudioFormat.h"

#include <algorithm>

#include "platform/runtime/Setters.h"

namespace vx {

namespace {

constexpr std::uint32_t kDefaultChannels = 2;
constexpr std::uint32_t kDefaultBits = 16;
constexpr std::uint32_t kDefaultSampleRate = 11025;
constexpr std::uint32_t kDefaultChannelMask = 3;  // front left and front right

// The 16-bit fields take the low 16 bits of a value, then 1 … 32.
std::uint16_t ToSmallCount(std::uint32_t value) {
  // Examples: 0 gives 1; 0x10002 keeps its low bits, 2; 48 gives 32; 0xFFFF gives 32.
  return static_cast<std::uint16_t>(std::clamp<std::uint32_t>(value & 0xFFFF, 1, 32));
}

}  // namespace

TALAudioFormatBasic::TALAudioFormatBasic(runtime::TComponent* owner,
                                         std::function<void()> onChange,
                                         IPtr<runtime::IChangeNotifyLock> lock)
    : TLockPersistent(owner, std::move(lock)), FOnChange(std::move(onChange)) {
  // The defaults are stored directly: the owner is still being built, so
  // nobody is notified.
  FWaveFormat.nChannels = kDefaultChannels;
  FWaveFormat.wValidBitsPerSample = kDefaultBits;
  FWaveFormat.nSamplesPerSec = kDefaultSampleRate;
  FWaveFormat.dwChannelMask = kDefaultChannelMask;
  // With the defaults, the container is 16 bits, the block align 4 bytes and the rate 44100 bytes
  // per second.
  UpdateWaveFormat();
}

template <class Field, class T>
void TALAudioFormatBasic::Change(Field& field, T value, bool recompute) {
  // The recompute callback is passed to Setter only for fields held in the record; FOnChange runs
  // only when Setter answers that the value changed.
  const bool changed =
      runtime::Setter(Lock(), field, value,
                      recompute ? std::function<void()>([this] { UpdateWaveFormat(); }) : nullptr);
  if (changed && FOnChange) FOnChange();
}

void TALAudioFormatBasic::UpdateWaveFormat() {
  TALWaveFormatExtensible& f = FWaveFormat;
  f.wFormatTag = kWaveFormatExtensible;
  // Rounds up to whole bytes: 20 valid bits give 24, and 1 gives 8.
  f.wBitsPerSample = static_cast<std::uint16_t>((f.wValidBitsPerSample + 7) / 8 * 8);
  // Example: 24 container bits and 3 channels give 9 bytes per frame.
  f.nBlockAlign = static_cast<std::uint16_t>(f.wBitsPerSample / 8 * f.nChannels);
  // Block align is at most 128 bytes (32 channels of 32 bits), so a rate above 33554432 wraps the
  // product modulo 2^32.
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;  // 32 bits, as the record holds it
  f.cbSize = kExtensibleExtraSize;
  f.SubFormat = kPcmSubFormat;
}

std::uint32_t TALAudioFormatBasic::Channels() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FWaveFormat.nChannels;
}

void TALAudioFormatBasic::SetChannels(std::uint32_t value) {
  Change(FWaveFormat.nChannels, ToSmallCount(value), true);
}

std::uint32_t TALAudioFormatBasic::Bits() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FWaveFormat.wValidBitsPerSample;
}

void TALAudioFormatBasic::SetBits(std::uint32_t value) {
  Change(FWaveFormat.wValidBitsPerSample, ToSmallCount(value), true);
}

std::uint32_t TALAudioFormatBasic::SampleRate() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FWaveFormat.nSamplesPerSec;
}

void TALAudioFormatBasic::SetSampleRate(std::uint32_t value) {
  // The rate is not clamped; 0 gives 0 bytes per second.
  Change(FWaveFormat.nSamplesPerSec, value, true);
}

TALSpeakers TALAudioFormatBasic::ChannelMask() const {
  const runtime::LockSection section = Lock().ReadLock();
  return TALSpeakers::FromBits(FWaveFormat.dwChannelMask);
}

void TALAudioFormatBasic::SetChannelMask(TALSpeakers value) {
  // The speaker bits are narrowed to the record's 32-bit mask field.
  Change(FWaveFormat.dwChannelMask, static_cast<std::uint32_t>(value.Bits()), true);
}

TALWaveFormatExtensible TALAudioFormatBasic::GetWaveFormat() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FWaveFormat;
}

void TALAudioFormatBasic::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Channels", this, &TALAudioFormatBasic::Channels, &TALAudioFormatBasic::SetChannels);
  table.Add("Bits", this, &TALAudioFormatBasic::Bits, &TALAudioFormatBasic::SetBits);
  table.Add("SampleRate", this, &TALAudioFormatBasic::SampleRate,
            &TALAudioFormatBasic::SetSampleRate);
  // The mask as its number (bit n: the n-th speaker position).
  table.Add(
      "ChannelMask", this,
      [](TALAudioFormatBasic* format) {
        // The property carries the plain bit number in both directions, through
        // TALSpeakers::FromBits and Bits.
        return static_cast<std::uint32_t>(format->ChannelMask().Bits());
      },
      [](TALAudioFormatBasic* format, std::uint32_t bits) {
        format->SetChannelMask(TALSpeakers::FromBits(bits));
      });
}

void TALAudioFormat::SetBufferSize(std::uint32_t value) {
  // The buffer size is not part of the record, so nothing is recomputed. A value of 0 is stored as
  // 1.
  Change(FBufferSize, std::max<std::uint32_t>(value, 1), false);
}

void TALAudioFormat::Publish(runtime::PropertyTable& table) {
  TALAudioFormatBasic::Publish(table);
  table.Add("BufferSize", this, &TALAudioFormat::BufferSize, &TALAudioFormat::SetBufferSize);
}

bool TALOptionalAudioFormat::Enabled() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FEnabled;
}

void TALOptionalAudioFormat::SetEnabled(bool value) {
  // Like the buffer size, the flag lies outside the record and leaves it untouched.
  Change(FEnabled, value, false);
}

void TALOptionalAudioFormat::Publish(runtime::PropertyTable& table) {
  TALAudioFormat::Publish(table);
  table.Add("Enabled", this, &TALOptionalAudioFormat::Enabled, &TALOptionalAudioFormat::SetEnabled);
}

}  // namespace vx

#pragma once
// The PCM format an audio component produces or expects: an owned sub-object
// that keeps one 40-byte extensible format record always consistent with its
// published properties, so the owner can hand the record unchanged to a wave
// device, a start operation or an audio buffer.
//
// Every getter and setter runs inside a section of the owner's component lock,
// which the format shares. A change goes store, recompute the derived fields,
// notify the lock's subscribers, then the owner's change procedure (outside the
// section). A change of format reopens nothing by itself: owners read it again
// at their next start.

#include <atomic>
#include <cstdint>
#include <functional>

#include "dataflow/ALWaveFormat.h"
#include "platform/runtime/LockPersistent.h"

namespace vx {

class TALAudioFormatBasic : public runtime::TLockPersistent {
 public:
  // `onChange` (may be empty) is called after each property change; `lock` is
  // the owner's component lock (null: a lock of its own).
  TALAudioFormatBasic(runtime::TComponent* owner, std::function<void()> onChange,
                      IPtr<runtime::IChangeNotifyLock> lock);

  // Low 16 bits, then held within 1 … 32.
  std::uint32_t Channels() const;
  void SetChannels(std::uint32_t value);
  // The valid bits: low 16 bits, then held within 1 … 32; the container is
  // rounded up to a multiple of 8.
  std::uint32_t Bits() const;
  void SetBits(std::uint32_t value);
  // Stored unchanged (0 is accepted).
  std::uint32_t SampleRate() const;
  void SetSampleRate(std::uint32_t value);
  // Never derived from the channel count.
  TALSpeakers ChannelMask() const;
  void SetChannelMask(TALSpeakers value);

  // A copy of the record, taken inside one section, so a setter on another
  // thread cannot change it while it is read.
  TALWaveFormatExtensible GetWaveFormat() const;

  void Publish(runtime::PropertyTable& table) override;

 protected:
  // The setter rule for the fields of this family; `recompute` refreshes the
  // record's derived fields before the notification.
  template <class Field, class T>
  void Change(Field& field, T value, bool recompute);

 private:
  // Tag, container bits, block align, bytes per second, cbSize and sub-format
  // from the stored channels, valid bits and rate.
  void UpdateWaveFormat();

  const std::function<void()> FOnChange;
  TALWaveFormatExtensible FWaveFormat{};
};

class TALAudioFormat : public TALAudioFormatBasic {
 public:
  using TALAudioFormatBasic::TALAudioFormatBasic;

  // Samples per channel in each buffer the owner makes; raised to at least 1.
  // Owners read it without a section, from any thread.
  std::uint32_t BufferSize() const { return FBufferSize.load(); }
  void SetBufferSize(std::uint32_t value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  std::atomic<std::uint32_t> FBufferSize{1024};
};

class TALOptionalAudioFormat : public TALAudioFormat {
 public:
  using TALAudioFormat::TALAudioFormat;

  // The owner uses this format for its output instead of one derived from its inputs.
  bool Enabled() const;
  void SetEnabled(bool value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FEnabled = false;
};

}  // namespace vx

// The arithmetic, fills, gain and channel extraction of the audio buffer:
// each dispatches on the container width to a vector entry (8, 16 and 32
// bits, through its slot) or a sample kernel (24 bits, the 8-bit pair
// arithmetic around 127, gain).

#include <algorithm>
#include <functional>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALSampleKernels.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/integer/DivisionRows.h"
#include "vectormath/integer/IntegerRows.h"
#include "vectormath/integer/SaturatingRows.h"
#include "vectormath/memory/MemoryKernels.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

namespace al = ALBasicDispatcher;
namespace sl = SLBasicDispatcher;

// Passed as the last, scale-factor argument of every Sfs entry called below.
constexpr std::int32_t kNoScaling = 0;

// The entries of a whole-buffer value operation: the in-place and the copying
// form for 8, 16 and 32 bits (24 bits take the sample kernel).
template <class In8, class Copy8, class In16, class Copy16, class In32, class Copy32>
struct ValueEntries {
  // ApplyValue calls each in-place form as (value, samples, count, scaling) and each copying form
  // as (source, value, target, count, scaling); the struct's types are deduced from the six
  // entries it is built from.
  In8 in8;
  Copy8 copy8;
  In16 in16;
  Copy16 copy16;
  In32 in32;
  Copy32 copy32;
};

// The in-place entries of a channel value operation for 8 and 16 bits (24
// and 32 bits take the sample kernel).
template <class In8, class In16>
struct ChannelEntries {
  // ApplyChannelValue calls each as (value, first sample, byte step, region of frames, scaling).
  In8 in8;
  In16 in16;
};

// A new buffer of `count` values of one channel, each around its zero.
template <class Buffer>
IPtr<Buffer> ChannelValues(const std::uint8_t* first, std::uint32_t step, std::uint32_t width,
                           std::uint32_t count) {
  // Each item is the stored sample less its width's zero, read `step` bytes apart from `first`;
  // for 8 bits a stored 127 becomes 0 and 255 becomes 128.
  const IPtr<Buffer> values = Buffer::CreateSize(count);
  auto* items = values->Write();
  for (std::uint32_t i = 0; i < count; ++i) items[i] = SignedSample(first + i * step, width);
  return values;
}

}  // namespace

// Counts samples over all channels, not frames: 4800 bytes of 24-bit samples give 4800 / 3 = 1600.
std::int32_t TALAudioBuffer::SampleCount() {
  return static_cast<std::int32_t>(GetByteSize() / (FSampleBitWidth / 8));
}

// Runs `kernel(source, target, count)` over every sample. A sole owner is changed in place, so
// source equals target; for a shared buffer the kernel reads from the buffer CreateEx returns and
// writes through Write(), so it must store each of the count samples.
template <class Kernel>
void TALAudioBuffer::TransformSamples(const Kernel& kernel) {
  const std::int32_t count = SampleCount();
  if (DataContainer()->SingleOwner()) {
    std::uint8_t* samples = Modify();
    kernel(samples, samples, count);
    return;
  }
  const IPtr<TALAudioBuffer> source = CreateEx(*this);
  const std::uint8_t* old = source->Read();
  kernel(old, Write(), count);
}

// Picks the entry by width and by whether TransformSamples ran in place; 24 bits go to
// CombineSamplesWithValue with a 3-byte step. The value is first narrowed to the width's type and
// acts on the stored samples as they are: for 8 bits, 300 becomes the byte 44 and no 127 offset is
// applied.
template <class Entries>
void TALAudioBuffer::ApplyValue(TALSampleOperation operation, std::int32_t value,
                                const Entries& entries) {
  const std::uint32_t width = FSampleBitWidth;
  TransformSamples([&](const std::uint8_t* source, std::uint8_t* target, std::int32_t count) {
    const bool inPlace = source == target;
    switch (width) {
      case 8: {
        const auto byte = static_cast<std::uint8_t>(value);
        if (inPlace) {
          entries.in8(byte, target, count, kNoScaling);
        } else {
          entries.copy8(source, byte, target, count, kNoScaling);
        }
        return;
      }
      case 16: {
        const auto word = static_cast<std::int16_t>(value);
        if (inPlace) {
          entries.in16(word, SamplesAs<std::int16_t>(target), count, kNoScaling);
        } else {
          entries.copy16(SamplesAs<std::int16_t>(source), word, SamplesAs<std::int16_t>(target),
                         count, kNoScaling);
        }
        return;
      }
      case 24:
        CombineSamplesWithValue(operation, width, value, source, 3, target, 3, count);
        return;
      // Any width other than 8, 16 or 24 is handled as 32 bits.
      default:
        if (inPlace) {
          entries.in32(value, SamplesAs<std::int32_t>(target), count, kNoScaling);
        } else {
          entries.copy32(SamplesAs<std::int32_t>(source), value, SamplesAs<std::int32_t>(target),
                         count, kNoScaling);
        }
    }
  });
}

// Works on one channel's column in place: its first sample lies channel times the sample bytes
// into the data, each next one FDataStep bytes on. 24 and 32 bits go to CombineSamplesWithValue
// with that step for both sides; it loads each sample before storing it, so source and target may
// be one column.
template <class Entries>
void TALAudioBuffer::ApplyChannelValue(TALSampleOperation operation, std::int32_t channel,
                                       std::int32_t value, const Entries& entries) {
  CheckChannel(channel);
  const std::uint32_t width = FSampleBitWidth;
  std::uint8_t* column = Modify() + static_cast<std::uint32_t>(channel) * (width / 8);
  const auto step = static_cast<std::int32_t>(FDataStep);
  const std::uint32_t frames = GetSize();
  switch (width) {
    case 8:
      entries.in8(static_cast<std::uint8_t>(value), column, step,
                  ColumnOf(static_cast<std::int32_t>(frames)), kNoScaling);
      return;
    case 16:
      entries.in16(static_cast<std::int16_t>(value), SamplesAs<std::int16_t>(column), step,
                   ColumnOf(static_cast<std::int32_t>(frames)), kNoScaling);
      return;
    default:
      CombineSamplesWithValue(operation, width, value, column, step, column, step,
                              static_cast<std::int32_t>(frames));
  }
}

// Combines `other` into this buffer over the frames both have; target frames past the shorter
// buffer keep their values. 16 bits use the entry, every other width goes through CombineSamples,
// which takes 8-bit samples relative to 127.
template <class Entry>
void TALAudioBuffer::CombineWith(TALSampleOperation operation, TALAudioBuffer& other,
                                 const Entry& entry16) {
  const std::uint32_t width = FSampleBitWidth;
  // Differing widths throw ERangeError before any storage is touched.
  if (other.FSampleBitWidth != width) {
    throw ERangeError(Format("Sample widths differ: %u and %u bits", width, other.FSampleBitWidth));
  }
  const IPtr<TALAudioBuffer> source(&other);  // `other` may be this buffer
  // Modify runs before source->Read(), so when `other` is this buffer both pointers come from the
  // storage Modify settled on.
  std::uint8_t* target = Modify();
  const std::uint8_t* from = source->Read();
  const std::uint32_t frames = std::min(GetSize(), source->GetSize());
  const std::uint32_t bytes = width / 8;
  const auto sourceStep = static_cast<std::int32_t>(source->FDataStep);
  const auto targetStep = static_cast<std::int32_t>(FDataStep);
  // Combines source channel s into target channel d: each column starts s or d samples into its
  // frame and steps by its own buffer's FDataStep.
  const auto combine = [&](std::uint32_t s, std::uint32_t d) {
    const std::uint8_t* left = from + s * bytes;
    std::uint8_t* right = target + d * bytes;
    if (width == 16) {
      entry16(SamplesAs<std::int16_t>(left), sourceStep, SamplesAs<std::int16_t>(right), targetStep,
              ColumnOf(static_cast<std::int32_t>(frames)), kNoScaling);
    } else {
      CombineSamples(operation, width, left, sourceStep, right, targetStep,
                     static_cast<std::int32_t>(frames));
    }
  };
  // A mono source feeds every target channel: a stereo target gets combine(0, 0) and then
  // combine(0, 1).
  if (source->FChannels == 1) {
    for (std::uint32_t channel = 0; channel < FChannels; ++channel) combine(0, channel);
    return;
  }
  const auto pairs = [&](const std::function<void(std::uint32_t, std::uint32_t)>& pair) {
    ForEachChannelPair(source->FChannelMask, source->FChannels, FChannelMask, FChannels, pair,
                       [](std::uint32_t) {});
  };
  // Each channel with its own counterpart, as when a mixer adds an input: the
  // frames combine as one region, not channel by channel, a call per sample.
  std::uint32_t paired = 0;
  bool samePlaces = true;
  // This first pass only counts the pairs and checks that each joins equal indices; no sample is
  // touched yet.
  pairs([&](std::uint32_t s, std::uint32_t d) {
    ++paired;
    samePlaces = samePlaces && s == d;
  });
  // A stereo 16-bit buffer with a stereo source paired 0 with 0 and 1 with 1 takes one entry call
  // over frames rows of 2 samples; any other case falls back to one column per pair.
  if (width == 16 && samePlaces && paired == FChannels && source->FChannels == FChannels) {
    entry16(SamplesAs<std::int16_t>(from), sourceStep, SamplesAs<std::int16_t>(target), targetStep,
            ColumnOf(static_cast<std::int32_t>(frames), static_cast<std::int32_t>(FChannels)),
            kNoScaling);
    return;
  }
  pairs(combine);
}

void TALAudioBuffer::Add(TALAudioBuffer& other) {
  CombineWith(TALSampleOperation::Add, other, al::ippiAdd_16s_C1IRSfs);
}

void TALAudioBuffer::Subtract(TALAudioBuffer& other) {
  CombineWith(TALSampleOperation::Subtract, other, al::ippiSub_16s_C1IRSfs);
}

void TALAudioBuffer::Multiply(TALAudioBuffer& other) {
  CombineWith(TALSampleOperation::Multiply, other, al::ippiMul_16s_C1IRSfs);
}

// In 8, 24 and 32 bits the division runs in Apply, where a zero divisor yields 0: an 8-bit source
// byte of 127 is a zero divisor, so the target sample becomes 127.
void TALAudioBuffer::Divide(TALAudioBuffer& other) {
  CombineWith(TALSampleOperation::Divide, other, al::ippiDiv_16s_C1IRSfs);
}

// Fills every sample with `value` as a signed level; 8 bits add the stored zero 127 and keep the
// low byte, so 0 stores 127, -127 stores 0, and 200 stores 327 - 256 = 71.
void TALAudioBuffer::SetValue(std::int32_t value) {
  std::uint8_t* samples = Write();
  const std::int32_t count = SampleCount();
  switch (FSampleBitWidth) {
    case 8:
      sl::ippsSet_8u(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) + 127), samples,
                     count);
      return;
    case 16:
      al::ippsSet_16s(static_cast<std::int16_t>(value), SamplesAs<std::int16_t>(samples), count);
      return;
    case 24:
      FillInt24(value, samples, count);
      return;
    default:
      sl::ippsSet_32s(value, SamplesAs<std::int32_t>(samples), count);
  }
}

void TALAudioBuffer::AddValue(std::int32_t value) {
  ApplyValue(TALSampleOperation::Add, value,
             ValueEntries{al::ippsAddC_8u_ISfs, al::ippsAddC_8u_Sfs, al::ippsAddC_16s_ISfs,
                          al::ippsAddC_16s_Sfs, sl::ippsAddC_32s_ISfs, sl::ippsAddC_32s_Sfs});
}

void TALAudioBuffer::SubtractValue(std::int32_t value) {
  ApplyValue(TALSampleOperation::Subtract, value,
             ValueEntries{al::ippsSubC_8u_ISfs, al::ippsSubC_8u_Sfs, al::ippsSubC_16s_ISfs,
                          al::ippsSubC_16s_Sfs, sl::ippsSubC_32s_ISfs, sl::ippsSubC_32s_Sfs});
}

void TALAudioBuffer::MultiplyValue(std::int32_t value) {
  ApplyValue(TALSampleOperation::Multiply, value,
             ValueEntries{al::ippsMulC_8u_ISfs, al::ippsMulC_8u_Sfs, al::ippsMulC_16s_ISfs,
                          al::ippsMulC_16s_Sfs, sl::ippsMulC_32s_ISfs, sl::ippsMulC_32s_Sfs});
}

void TALAudioBuffer::DivideValue(std::int32_t value) {
  // The entries refuse a zero divisor and would leave a shared buffer on fresh,
  // undefined storage.
  if (value == 0) return;
  ApplyValue(TALSampleOperation::Divide, value,
             ValueEntries{&al::ippsDivC_8u_ISfs, al::ippsDivC_8u_Sfs, al::ippsDivC_16s_ISfs,
                          al::ippsDivC_16s_Sfs, &DivideInt32InPlace, &DivideInt32});
}

// FillSampleColumn stores `value` as it is: on 8 bits SetChannelValue(c, 0) stores the byte 0,
// while SetValue(0) stores 127.
void TALAudioBuffer::SetChannelValue(std::int32_t channel, std::int32_t value) {
  CheckChannel(channel);
  std::uint8_t* column = Modify() + static_cast<std::uint32_t>(channel) * (FSampleBitWidth / 8);
  FillSampleColumn(value, FSampleBitWidth, column, static_cast<std::int32_t>(FDataStep),
                   static_cast<std::int32_t>(GetSize()));
}

void TALAudioBuffer::AddChannelValue(std::int32_t channel, std::int32_t value) {
  ApplyChannelValue(TALSampleOperation::Add, channel, value,
                    ChannelEntries{al::ippiAddC_8u_C1IRSfs, al::ippiAddC_16s_C1IRSfs});
}

void TALAudioBuffer::SubtractChannelValue(std::int32_t channel, std::int32_t value) {
  ApplyChannelValue(TALSampleOperation::Subtract, channel, value,
                    ChannelEntries{al::ippiSubC_8u_C1IRSfs, al::ippiSubC_16s_C1IRSfs});
}

void TALAudioBuffer::MultiplyChannelValue(std::int32_t channel, std::int32_t value) {
  ApplyChannelValue(TALSampleOperation::Multiply, channel, value,
                    ChannelEntries{al::ippiMulC_8u_C1IRSfs, al::ippiMulC_16s_C1IRSfs});
}

void TALAudioBuffer::DivideChannelValue(std::int32_t channel, std::int32_t value) {
  // CheckChannel runs before the zero test, so a bad channel throws even when value is 0; a zero
  // divisor then leaves the column unchanged.
  CheckChannel(channel);
  if (value == 0) return;
  ApplyChannelValue(TALSampleOperation::Divide, channel, value,
                    ChannelEntries{al::ippiDivC_8u_C1IRSfs, al::ippiDivC_16s_C1IRSfs});
}

// Writes each width's silence: 8 bits go through SetValue(0) because their zero is the stored byte
// 127, while 24 bits clear 3 bytes per sample.
void TALAudioBuffer::Zero() {
  const std::int32_t count = SampleCount();
  switch (FSampleBitWidth) {
    case 8:
      SetValue(0);
      return;
    case 16:
      sl::ippsZero_16s(SamplesAs<std::int16_t>(Write()), count);
      return;
    case 24:
      sl::ippsZero_8u(Write(), 3 * count);
      return;
    default:
      sl::ippsZero_32s(SamplesAs<std::int32_t>(Write()), count);
  }
}

void TALAudioBuffer::Scale(double gain) {
  // A unit gain returns without entering TransformSamples, so no sample is read or written.
  if (gain == 1.0) return;
  // Every sample scales to its zero: the same bytes as silence.
  if (gain == 0.0) {
    Zero();
    return;
  }
  // Any other gain runs ScaleSamples over every sample, in place when this buffer is the sole
  // owner of its storage.
  const std::uint32_t width = FSampleBitWidth;
  TransformSamples(
      [gain, width](const std::uint8_t* source, std::uint8_t* target, std::int32_t count) {
        ScaleSamples(gain, width, source, target, count);
      });
}

// The new buffer holds one item per frame; in 8 bits, stored bytes 127 and 255 give the integers 0
// and 128.
IPtr<TSLIntegerBuffer> TALAudioBuffer::GetChannelIntegers(std::int32_t channel) {
  CheckChannel(channel);
  return ChannelValues<TSLIntegerBuffer>(Read() + channel * (FSampleBitWidth / 8), FDataStep,
                                         FSampleBitWidth, GetSize());
}

IPtr<TSLRealBuffer> TALAudioBuffer::GetChannelReals(std::int32_t channel) {
  CheckChannel(channel);
  return ChannelValues<TSLRealBuffer>(Read() + channel * (FSampleBitWidth / 8), FDataStep,
                                      FSampleBitWidth, GetSize());
}

}  // namespace vx

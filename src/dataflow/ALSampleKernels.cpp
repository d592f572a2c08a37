/*
 * Per-sample work for audio buffers: 24-bit loads and stores, arithmetic, gain, fills and width
 * conversion. Each Pcm specialization gives one container width its stored zero, full scale,
 * stored range, load and store; WithWidth picks one at run time and hands it to a generic lambda,
 * so MapSamples and CombineColumns are written once and built for every width. Arithmetic runs on
 * 64-bit values that Store narrows back by keeping low bits, not by clamping; only ConvertSamples
 * clamps. All steps are in bytes, so a channel of interleaved frames is walked from its own
 * offset.
 */
#include "dataflow/ALSampleKernels.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/rtl/Conversions.h"
#include "vectormath/binding/VectorTypes.h"
#include "vectormath/image/ImageRows.h"
#include "vectormath/integer/SampleConversionRows.h"
#include "vectormath/integer/SaturatingRows.h"

namespace vx {

namespace {

namespace al = ALBasicDispatcher;
namespace sl = SLBasicDispatcher;

// One container width: how a sample is loaded and stored (the low bits of a
// value), its zero, its full scale and its range as stored.
template <std::uint32_t Width>
struct Pcm;

template <>
struct Pcm<8> {
  // Stored bytes run 0 to 255 around 127, so relative levels run from -127 to 128 while full scale
  // counts as 127.
  static constexpr std::int64_t kZero = 127, kFull = 127, kMin = 0, kMax = 255;
  static std::int64_t Load(const std::uint8_t* p) { return *p; }
  static void Store(std::uint8_t* p, std::int64_t v) { *p = static_cast<std::uint8_t>(v); }
};

// 16-bit and 32-bit samples, read and written without assuming alignment.
template <class Int>
struct PcmInt {
  static constexpr std::int64_t kZero = 0;
  static constexpr std::int64_t kFull = std::numeric_limits<Int>::max();
  static constexpr std::int64_t kMin = std::numeric_limits<Int>::min(), kMax = kFull;
  static std::int64_t Load(const std::uint8_t* p) {
    Int value;
    std::memcpy(&value, p, sizeof value);
    return value;
  }
  // The cast keeps the low bits: 40000 stored as 16 bits reads back as 40000 - 65536 = -25536.
  static void Store(std::uint8_t* p, std::int64_t v) {
    const auto value = static_cast<Int>(v);
    std::memcpy(p, &value, sizeof value);
  }
};

template <>
struct Pcm<16> : PcmInt<std::int16_t> {};
template <>
struct Pcm<32> : PcmInt<std::int32_t> {};

template <>
struct Pcm<24> {
  // These bound a signed 24-bit value; Store keeps its low 24 bits through WriteInt24.
  static constexpr std::int64_t kZero = 0, kFull = 8388607, kMin = -8388608, kMax = kFull;
  static std::int64_t Load(const std::uint8_t* p) { return ReadInt24(p); }
  static void Store(std::uint8_t* p, std::int64_t v) {
    WriteInt24(static_cast<std::int32_t>(v), p);
  }
};

// Calls `visit` with the Pcm of `width` (any other width is taken as 32 bits;
// the buffers hold only the four).
template <class Visit>
void WithWidth(std::uint32_t width, Visit visit) {
  switch (width) {
    case 8:
      return visit(Pcm<8>{});
    case 16:
      return visit(Pcm<16>{});
    case 24:
      return visit(Pcm<24>{});
    default:
      return visit(Pcm<32>{});
  }
}

// target[i] = transform(source[i]) along two columns.
template <class F, class Transform>
void MapSamples(const std::uint8_t* source, std::int32_t sourceStep, std::uint8_t* target,
                std::int32_t targetStep, std::int32_t count, Transform transform) {
  // The index is 64-bit so i * step cannot overflow on long columns; the transform sees and
  // returns stored values, not values relative to kZero.
  for (std::int64_t i = 0; i < count; ++i) {
    F::Store(target + i * targetStep, transform(F::Load(source + i * sourceStep)));
  }
}

// target[i] = combine(target[i], source[i]) along two columns.
template <class F, class Combine>
void CombineColumns(const std::uint8_t* source, std::int32_t sourceStep, std::uint8_t* target,
                    std::int32_t targetStep, std::int32_t count, Combine combine) {
  // Each target sample is loaded before it is stored, so source may be the target column itself.
  for (std::int64_t i = 0; i < count; ++i) {
    std::uint8_t* sample = target + i * targetStep;
    F::Store(sample, combine(F::Load(sample), F::Load(source + i * sourceStep)));
  }
}

// a op b; a division by 0 gives 0. The operands are samples of at most 32
// bits, so no result leaves the 64-bit range.
std::int64_t Apply(TALSampleOperation operation, std::int64_t a, std::int64_t b) {
  // Divide leaves the switch and divides with truncation toward zero, so -7 / 2 gives -3.
  switch (operation) {
    case TALSampleOperation::Add:
      return a + b;
    case TALSampleOperation::Subtract:
      return a - b;
    case TALSampleOperation::Multiply:
      return a * b;
    case TALSampleOperation::Divide:
      break;
  }
  return b == 0 ? 0 : a / b;
}

// a + b with the bits of a wrapping sum.
std::int64_t WrappingSum(std::int64_t a, std::int64_t b) {
  // Adding as unsigned keeps clear of signed overflow; the sum wraps modulo 2^64.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// Copies count samples of one width along two columns; steps are in bytes.
void CopyColumn(const std::uint8_t* source, std::int32_t sourceStep, std::uint8_t* target,
                std::int32_t targetStep, std::uint32_t width, std::int32_t count) {
  switch (width) {
    case 8:
      al::ippiCopy_8u_C1R(source, sourceStep, target, targetStep, ColumnOf(count));
      return;
    case 16:
      al::ippiCopy_16s_C1R(SamplesAs<std::int16_t>(source), sourceStep,
                           SamplesAs<std::int16_t>(target), targetStep, ColumnOf(count));
      return;
    case 24:
      // Each sample as a run of three bytes.
      al::ippiCopy_8u_C1R(source, sourceStep, target, targetStep, ColumnOf(count, 3));
      return;
    default:
      sl::ippiCopy_32s_C1R(SamplesAs<std::int32_t>(source), sourceStep,
                           SamplesAs<std::int32_t>(target), targetStep, ColumnOf(count));
  }
}

// The conversions the vector library's full-range scaling serves; false for the others.
bool ScaleByEntry(const std::uint8_t* source, std::int32_t sourceStep, std::uint32_t sourceWidth,
                  std::uint8_t* target, std::int32_t targetStep, std::uint32_t targetWidth,
                  std::int32_t count) {
  // Passed only to the two narrowing entries.
  constexpr std::int32_t kFastHint = 1;
  // Keys the switch on both widths, the source in the high byte: 16 to 8 gives 16 * 256 + 8 =
  // 4104. Pairs with 24 bits, and 16 with 32, return false and take the generic loop.
  const auto pair = sourceWidth << 8 | targetWidth;
  switch (pair) {
    case 8 << 8 | 16:
      al::ippiScale_8u16s_C1R(source, sourceStep, SamplesAs<std::int16_t>(target), targetStep,
                              ColumnOf(count));
      return true;
    case 8 << 8 | 32:
      al::ippiScale_8u32s_C1R(source, sourceStep, SamplesAs<std::int32_t>(target), targetStep,
                              ColumnOf(count));
      return true;
    case 16 << 8 | 8:
      al::ippiScale_16s8u_C1R(SamplesAs<std::int16_t>(source), sourceStep, target, targetStep,
                              ColumnOf(count), kFastHint);
      return true;
    case 32 << 8 | 8:
      al::ippiScale_32s8u_C1R(SamplesAs<std::int32_t>(source), sourceStep, target, targetStep,
                              ColumnOf(count), kFastHint);
      return true;
    default:
      return false;
  }
}

}  // namespace

std::int32_t ReadInt24(const std::uint8_t* address) {
  // Assembles three little-endian bytes and extends bit 23 as the sign: bytes 00 00 80 give
  // 0x800000, which becomes 0xFF800000, that is -8388608.
  const std::uint32_t bits = address[0] | address[1] << 8 | std::uint32_t{address[2]} << 16;
  return static_cast<std::int32_t>((bits & 0x800000u) != 0 ? bits | 0xFF000000u : bits);
}

void WriteInt24(std::int32_t value, std::uint8_t* address) {
  // Only the low 24 bits are kept, so 8388608 is written as 00 00 80 and reads back as -8388608.
  const auto bits = static_cast<std::uint32_t>(value);
  address[0] = static_cast<std::uint8_t>(bits);
  address[1] = static_cast<std::uint8_t>(bits >> 8);
  address[2] = static_cast<std::uint8_t>(bits >> 16);
}

// Returns the stored value, so an 8-bit sample comes back as 0 to 255 without the 127 offset.
std::int32_t ReadSample(const std::uint8_t* address, std::uint32_t width) {
  std::int32_t value = 0;
  WithWidth(width, [&](auto f) { value = static_cast<std::int32_t>(decltype(f)::Load(address)); });
  return value;
}

void WriteSample(std::int32_t value, std::uint8_t* address, std::uint32_t width) {
  WithWidth(width, [&](auto f) { decltype(f)::Store(address, value); });
}

// Subtracts the width's zero, which changes only 8-bit samples: stored 100 gives -27.
std::int32_t SignedSample(const std::uint8_t* address, std::uint32_t width) {
  std::int32_t value = 0;
  WithWidth(width, [&](auto f) {
    using F = decltype(f);
    value = static_cast<std::int32_t>(F::Load(address) - F::kZero);
  });
  return value;
}

// Both operands lose kZero before the operation and the result gets it back, unclamped: 8-bit
// bytes 200 and 100 add to 73 + (-27) + 127 = 173, and 137 times 137 gives 10 * 10 + 127 = 227.
void CombineSamples(TALSampleOperation operation, std::uint32_t width, const std::uint8_t* source,
                    std::int32_t sourceStep, std::uint8_t* target, std::int32_t targetStep,
                    std::int32_t count) {
  WithWidth(width, [&](auto f) {
    using F = decltype(f);
    CombineColumns<F>(source, sourceStep, target, targetStep, count,
                      [operation](std::int64_t d, std::int64_t s) {
                        return Apply(operation, d - F::kZero, s - F::kZero) + F::kZero;
                      });
  });
}

// Applies `value` to the stored sample with no kZero offset, so 8-bit 200 plus 100 is 300, stored
// as 44.
void CombineSamplesWithValue(TALSampleOperation operation, std::uint32_t width, std::int32_t value,
                             const std::uint8_t* source, std::int32_t sourceStep,
                             std::uint8_t* target, std::int32_t targetStep, std::int32_t count) {
  WithWidth(width, [&](auto f) {
    MapSamples<decltype(f)>(
        source, sourceStep, target, targetStep, count,
        [operation, value](std::int64_t s) { return Apply(operation, s, value); });
  });
}

// Scales contiguous samples around their zero and wraps instead of clamping: 8-bit 200 with gain 2
// gives 146 + 127 = 273, stored as 17.
void ScaleSamples(double gain, std::uint32_t width, const std::uint8_t* source,
                  std::uint8_t* target, std::int32_t count) {
  const auto step = static_cast<std::int32_t>(width / 8);
  WithWidth(width, [&](auto f) {
    using F = decltype(f);
    MapSamples<F>(source, step, target, step, count, [gain](std::int64_t s) {
      return WrappingSum(Round(gain * static_cast<double>(s - F::kZero)), F::kZero);
    });
  });
}

// Stores `value` unchanged at each step, so an 8-bit column gets the raw byte with no 127 offset;
// 24 bits use a plain loop.
void FillSampleColumn(std::int32_t value, std::uint32_t width, std::uint8_t* target,
                      std::int32_t step, std::int32_t count) {
  switch (width) {
    case 8:
      al::ippiSet_8u_C1R(static_cast<std::uint8_t>(value), target, step, ColumnOf(count));
      return;
    case 16:
      al::ippiSet_16s_C1R(static_cast<std::int16_t>(value), SamplesAs<std::int16_t>(target), step,
                          ColumnOf(count));
      return;
    case 24:
      for (std::int64_t i = 0; i < count; ++i) WriteInt24(value, target + i * step);
      return;
    default:
      al::ippiSet_32s_C1R(value, SamplesAs<std::int32_t>(target), step, ColumnOf(count));
  }
}

void FillInt24(std::int32_t value, std::uint8_t* target, std::int32_t count) {
  // Four samples make three 32-bit words; each word fills every third word of the block.
  constexpr std::int32_t kPatternBytes = 12;
  std::uint8_t pattern[kPatternBytes];
  for (std::int32_t i = 0; i < 4; ++i) WriteInt24(value, pattern + 3 * i);
  const std::int32_t groups = count / 4;
  for (std::int32_t word = 0; word < 3 && groups > 0; ++word) {
    std::int32_t bits;
    // memcpy reads each 4-byte word of the byte pattern without an aliasing cast.
    std::memcpy(&bits, pattern + 4 * word, sizeof bits);
    al::ippiSet_32s_C1R(bits, SamplesAs<std::int32_t>(target + 4 * word), kPatternBytes,
                        ColumnOf(groups));
  }
  // With count 10, groups is 2: the three strided fills wrote samples 0 to 7 and this loop writes
  // 8 and 9; below 4 samples only this loop runs.
  for (std::int32_t i = groups * 4; i < count; ++i) WriteInt24(value, target + 3 * i);
}

// Equal widths copy, the four 8-bit pairs go to the vector entries, and every other pair is
// rescaled in the loop below.
void ConvertSamples(const std::uint8_t* source, std::int32_t sourceStep, std::uint32_t sourceWidth,
                    std::uint8_t* target, std::int32_t targetStep, std::uint32_t targetWidth,
                    std::int32_t count) {
  if (sourceWidth == targetWidth) {
    CopyColumn(source, sourceStep, target, targetStep, targetWidth, count);
    return;
  }
  if (ScaleByEntry(source, sourceStep, sourceWidth, target, targetStep, targetWidth, count)) return;
  WithWidth(sourceWidth, [&](auto from) {
    using From = decltype(from);
    WithWidth(targetWidth, [&](auto to) {
      using To = decltype(to);
      for (std::int64_t i = 0; i < count; ++i) {
        // (s - From zero) * To full / From full + To zero, clamped to the target range: 16-bit
        // -32768 into 24 bits gives -8388863, clamped to -8388608. The product stays within 64
        // bits.
        const std::int64_t scaled =
            (From::Load(source + i * sourceStep) - From::kZero) * To::kFull / From::kFull +
            To::kZero;
        To::Store(target + i * targetStep, std::clamp(scaled, To::kMin, To::kMax));
      }
    });
  });
}

}  // namespace vx

#pragma once
// The sample kernels of the audio buffer: what the vector library has no
// entry for (24-bit samples, the 8-bit arithmetic around a zero of 127,
// integer width conversions, gain). Samples are interleaved: one channel of
// `count` frames is a column whose samples lie `step` bytes apart (the frame
// size); contiguous samples are a column whose step is the sample size.
//
// Sample widths are container widths: 8 (unsigned bytes whose zero is 127),
// 16, 24 (three little-endian bytes) and 32 bits (signed). The kernels keep
// the low bits of each result, so values out of range wrap; no kernel traps.
// A source column may be the target column itself.

#include <cstdint>

#include "vectormath/binding/VectorTypes.h"

namespace vx {

// The samples at `p` as 16-bit or 32-bit values for the vector entries. Such
// samples lie on their own alignment: a block starts 32-byte aligned, the
// header takes 40 bytes and frames hold whole samples.
template <class Int>
Int* SamplesAs(std::uint8_t* p) {
  return reinterpret_cast<Int*>(p);
}
template <class Int>
const Int* SamplesAs(const std::uint8_t* p) {
  return reinterpret_cast<const Int*>(p);
}

// A column of `count` samples (of `width` bytes each for the byte entries) as
// the entries' one-channel region.
inline RegionSize ColumnOf(std::int32_t count, std::int32_t width = 1) {
  return {width, count};
}

// The three bytes at `address` as a signed value (bit 23 copied upwards).
std::int32_t ReadInt24(const std::uint8_t* address);
// Stores bits 0 … 23 of `value`.
void WriteInt24(std::int32_t value, std::uint8_t* address);

// The sample at `address` as stored: an 8-bit sample as its byte 0 … 255.
std::int32_t ReadSample(const std::uint8_t* address, std::uint32_t width);
// Stores the low `width` bits of `value`.
void WriteSample(std::int32_t value, std::uint8_t* address, std::uint32_t width);
// The sample's value around its zero: an 8-bit sample is its byte minus 127.
std::int32_t SignedSample(const std::uint8_t* address, std::uint32_t width);

enum class TALSampleOperation { Add, Subtract, Multiply, Divide };

// target = target op source, sample by sample; 8-bit samples are combined
// around 127 (add: d + s − 127, subtract: d + 127 − s, multiply:
// (d − 127) × (s − 127) + 127, divide: (d − 127) / (s − 127) + 127). A
// division truncates toward zero; a divisor at the zero gives the zero.
void CombineSamples(TALSampleOperation operation, std::uint32_t width, const std::uint8_t* source,
                    std::int32_t sourceStep, std::uint8_t* target, std::int32_t targetStep,
                    std::int32_t count);
// target = source op value, sample by sample, on the samples as stored (no
// 127 offset): value + s, s − value, value × s, s / value (truncating; a
// value of 0 gives 0).
void CombineSamplesWithValue(TALSampleOperation operation, std::uint32_t width, std::int32_t value,
                             const std::uint8_t* source, std::int32_t sourceStep,
                             std::uint8_t* target, std::int32_t targetStep, std::int32_t count);
// target = Round(gain × source) (halves to even) around the zero, contiguous.
void ScaleSamples(double gain, std::uint32_t width, const std::uint8_t* source,
                  std::uint8_t* target, std::int32_t count);

// Every sample of the column = the low `width` bits of `value` (8 bits: the
// byte as given, no offset).
void FillSampleColumn(std::int32_t value, std::uint32_t width, std::uint8_t* target,
                      std::int32_t step, std::int32_t count);
// `count` contiguous 24-bit samples = bits 0 … 23 of `value`. The block must
// start on a 4-byte boundary.
void FillInt24(std::int32_t value, std::uint8_t* target, std::int32_t count);

// Copies a column into a column of another (or the same) width, each sample
// scaled to the target's full scale: 8 ↔ 16 and 8 ↔ 32 bits through the
// vector library's full-range scaling, the others by s × target full scale /
// source full scale around the zeros (full scales 127, 32767, 8388607,
// 2147483647), truncating toward zero and held within the target's range, so
// that full scale stays full scale with its sign.
void ConvertSamples(const std::uint8_t* source, std::int32_t sourceStep, std::uint32_t sourceWidth,
                    std::uint8_t* target, std::int32_t targetStep, std::uint32_t targetWidth,
                    std::int32_t count);

}  // namespace vx

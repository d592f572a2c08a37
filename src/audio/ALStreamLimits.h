#pragma once
// The formats the audio chain can carry from a source into the mixer, checked
// where a stream enters it: a file player's open and a capture device's start
// refuse any other with their component's error, so that no pass of the mixer
// meets a stream it cannot take.
//
// - Channels, at most 16383: the mixer takes each input in its running sample
//   width, up to 32 bits, and a block of 16384 such channels overflows the
//   16-bit block size of a format record.
// - Sample rate, 1000 … 384000 Hz. The mixer takes Round(1024 × rate ÷ 44100)
//   input samples per output buffer of the program's 1024 samples at 44100 Hz
//   and stretches them to 1024. From 1000 Hz on that count is at least 23, so
//   its rounding moves a tone by at most 2.2 % (at 22 Hz it is 1 for 0.51: an
//   octave too high; below, 0: the input never plays). Up to 384000 Hz the
//   count stays within the 10000 samples an input queue holds by default
//   (from 430687 Hz on it does not), and a player's frames of 1024, paced in
//   whole milliseconds, come at least every 3 ms: at most an eighth slower
//   (the mixer waits for them) or a sixth faster (their pushes wait for room)
//   than the rate. Higher up the error grows to a half at 1 ms, and above
//   2048000 Hz a frame rounds to 0 ms and is paced at 10 ms: a twentieth of
//   real time at 2 MHz, less the higher the rate.
// Sample widths need no check here: the WAV reader and the format object take
// only 1 … 32 bits.

#include <cstdint>
#include <string>

#include "dataflow/ALWaveFormat.h"

namespace vx {

inline constexpr std::uint32_t kMaxStreamChannels = 16383;
inline constexpr std::uint32_t kMinStreamRate = 1000;
inline constexpr std::uint32_t kMaxStreamRate = 384000;

// Why the chain cannot carry a stream in `format`, for the user ("sample rate
// 10000000 Hz; supported 1000 to 384000 Hz"); empty when it can.
std::string WhyNotCarried(const TALWaveFormatExtensible& format);

}  // namespace vx

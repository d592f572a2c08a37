#pragma once
// The formats the audio chain can carry from a source into the mixer, checked
// where a stream enters it: a file player's open and a capture device's start
// (also one asked for from downstream) refuse any other with their
// component's error, so that no pass of the mixer meets a stream it cannot
// take. The mixer is the program's: output buffers of 1024 samples at 44100 Hz.
//
// - Channels, at most 16383: the mixer takes each input in its running sample
//   width, up to 32 bits, and a block of 16384 such channels overflows the
//   16-bit block size of a format record.
// - Sample rate, at least 1000 Hz. The mixer takes Round(1024 × rate ÷ 44100)
//   input samples per output buffer, converted to 1024, and waits for an input
//   slower than that: the rounding moves what plays in pace and pitch by up to
//   0.5 ÷ that count. From 1000 Hz on the count is at least 23: at most 2.12 %
//   (at 500 Hz, 12 for 11.61: 3.4 %; at 22 Hz, 1 for 0.51: an octave high,
//   at half the pace, and a player's first frame after 46 s). Below 22 Hz it
//   is 0: the input never plays, and the mixer makes passes of silence as
//   fast as it may.
// - Sample rate, at most 10240000 Hz: a player's frames of 1024 samples ten
//   thousand times a second. Paced at their exact duration, frames keep real
//   time at any rate the machine keeps up with; a Release build plays this
//   rate, converted to the mixer's, on under a third of one core, and falls
//   behind when the machine is busy. The limit leaves room for slower or
//   busier machines; nothing
//   else fails below it (the frame interval, 1000 units of 100 ns here, is
//   off by at most 0.05 %).
// - Bytes per second (sample rate × block of all channels), at most
//   4294967295: a format record holds them in 32 bits. (The WAV reader
//   refuses stored PCM beyond it already; decoded frames of 16 bits, and a
//   capture start asked for from downstream, are checked here.) A mixer pass
//   then takes at most 100 MB of one input.
// Sample widths need no check here: the WAV reader and the format object take
// only 1 … 32 bits.

#include <cstdint>
#include <string>

#include "dataflow/ALWaveFormat.h"

namespace vx {

inline constexpr std::uint32_t kMaxStreamChannels = 16383;
inline constexpr std::uint32_t kMinStreamRate = 1000;
inline constexpr std::uint32_t kMaxStreamRate = 10240000;
inline constexpr std::uint64_t kMaxStreamBytesPerSecond = 4294967295;

// Why the chain cannot carry a stream of `channels` channels of `sampleBytes`
// bytes each at `rate` samples a second, for the user ("sample rate 20000000
// Hz; supported 1000 to 10240000 Hz"); empty when it can.
std::string WhyNotCarried(std::uint32_t channels, std::uint32_t sampleBytes, std::uint32_t rate);
// The same for a stream in `format`.
std::string WhyNotCarried(const TALWaveFormatExtensible& format);

}  // namespace vx

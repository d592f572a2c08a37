#pragma once
// How the waterfall shows frequencies: a line spans 0 … half the sample rate,
// labelled in units of 10^(3k) Hz with k = Trunc(log10(rate) / 3), so that
// 44100 Hz reads 0 … 22.05 kHz.

#include <string>

namespace vx {

// The sample rate a stream without one is shown with.
inline constexpr double kSLDefaultWaterfallRate = 10000.0;

// k of the unit 10^(3k) Hz for `sampleRate` (truncated towards zero).
int FrequencyUnitExponent(double sampleRate);
// Half of `sampleRate`, in units of 10^(3k) Hz.
double MaxFrequencyInUnits(double sampleRate);
// The unit's name: "mHz", "Hz", "kHz", "Mhz" for k = −1 … 2, else "Hz (E<−3k>)".
std::string FrequencyUnitText(double sampleRate);

}  // namespace vx

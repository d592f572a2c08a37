#pragma once
// The colourings of the level scale, as plain functions of a value offset and
// the range width: a value `value` in 0 … `maxValue` (the offset from the lower
// end of the level range, and the range's width) becomes a colour $00BBGGRR.
// Pixels of the waterfall picture are the same colours with red and blue
// exchanged (00RRGGBB).

#include <span>

#include "platform/chart/ChartColors.h"

namespace vx {

using chart::TColor;

// Red and blue exchanged: $00BBGGRR to the pixel 00RRGGBB and back.
TColor SwapRedBlue(TColor color);

// Grey g = Round(value / maxValue × 255) (its low 8 bits) in all three bytes:
// black at 0, white at maxValue. Serves as colour and as pixel.
TColor LevelGrayColor(double value, double maxValue);

// The built-in palette's index: Round(value / maxValue × 1408), within 0 … 1408.
int LevelPaletteIndex(double value, double maxValue);
// The colour of a palette index: six ramps of 256 steps, black, blue, cyan,
// green, yellow, red, ending at red 255, green 0, blue 128 (index 1408).
TColor LevelPaletteColor(int index);

// The colour between evenly spread stops (at least two): segment k of the n − 1
// and the fraction f within it, reckoned in single precision, each byte
// c[k] + Round((c[k+1] − c[k]) × f), f held within 0 … 1. 0 gives the first
// stop, maxValue the last.
TColor LevelStopColor(double value, double maxValue, std::span<const TColor> stops);

// A shade of one stop: each byte Round(byte × value / maxValue), the fraction
// in single precision; black at 0, the stop at maxValue.
TColor LevelShadeColor(double value, double maxValue, TColor stop);

}  // namespace vx

/*
 * Converts between (time, frequency) values and view pixels linearly: Fraction places a value
 * within its range, Reversed mirrors the time fraction, and Vertical chooses the view side each
 * axis runs along; ToValue inverts ToPixel.
 */
#include "waterfall/SLWaterfallPixelMapping.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The fraction of `range` at which `value` lies; 0 for an empty range.
double Fraction(double value, const TSLValueRange& range) {
  return range.Span() == 0 ? 0 : (value - range.Min) / range.Span();
}

int ToInt(double x) {
  // Clamping to ±1e9 keeps the rounded result within int range before the cast.
  return static_cast<int>(std::lround(std::clamp(x, -1e9, 1e9)));
}

}  // namespace

chart::TPoint TSLWaterfallPixelMapping::ToPixel(chart::TSLRealPoint value) const {
  double t = Fraction(value.X, Time);
  if (Reversed) t = 1 - t;
  const double f = Fraction(value.Y, Frequency);
  if (Vertical) {
    return {ToInt(View.Left + f * View.Width()), ToInt(View.Top + t * View.Height())};
  }
  // Example: view left 0, width 100, bottom 50, height 50; time 2.5 of 0…10 gives x 25, frequency
  // 50 of 0…100 gives y 25.
  return {ToInt(View.Left + t * View.Width()), ToInt(View.Bottom - f * View.Height())};
}

chart::TSLRealPoint TSLWaterfallPixelMapping::ToValue(chart::TPoint pixel) const {
  // A zero-sized view divides by 1 instead of 0.
  const double width = View.Width() == 0 ? 1 : View.Width();
  const double height = View.Height() == 0 ? 1 : View.Height();
  double t, f;
  if (Vertical) {
    t = (pixel.Y - View.Top) / height;
    f = (pixel.X - View.Left) / width;
  } else {
    t = (pixel.X - View.Left) / width;
    f = (View.Bottom - pixel.Y) / height;
  }
  if (Reversed) t = 1 - t;
  return {Time.Min + Time.Span() * t, Frequency.Min + Frequency.Span() * f};
}

}  // namespace vx

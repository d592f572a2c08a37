/*
 * Turns the index ranges of the visible lines and values into the arguments of a centred resize,
 * and maps view points or index pairs back to a stored value. Time runs along x (y when vertical)
 * and is mirrored when reversed. In the horizontal layout frequency indices are flipped so that
 * higher indices sit at the top. Line and value indices are rounded through Round, and ValueOf
 * gives kSLNoValue outside a line.
 */
#include "waterfall/SLWaterfallViewMapping.h"

#include <algorithm>

#include "platform/rtl/Conversions.h"

namespace vx {

namespace {

bool Within(double x, double min, double max) { return min <= x && x <= max; }

// Value `index` of `line` (rounded, halves to even); kSLNoValue beyond its ends.
double ValueOf(TSLRealBuffer& line, double index) {
  const std::int64_t i = Round(index);
  if (i < 0 || i >= static_cast<std::int64_t>(line.GetSize())) return kSLNoValue;
  return line.Read()[i];
}

}  // namespace

TSLCenteredResize PictureResize(const TSLWaterfallGeometry& geometry,
                                const TSLWaterfallViewRanges& ranges, int drawWidth,
                                int drawHeight) {
  const double ts = ranges.Ts();
  const double fs = ranges.Fs();
  const double to = geometry.Reversed() ? geometry.Samples() - ranges.Tmax : ranges.Tmin;
  const double timeCentre = ts / 2 + to + (geometry.Reversed() ? -0.5 : 0.5);
  if (geometry.Vertical()) {
    const double fo = ranges.Fmin;
    return {drawWidth / fs, drawHeight / ts, fs / 2 + fo + 0.5, timeCentre};
  }
  // Example: LineSize 50, Fmin 0, Fmax 50, Tmin 0, Tmax 100, 200×100 pixels, not reversed: factors
  // 2 and 2, centre (50.5, 24.5).
  const double fo = geometry.LineSize() - ranges.Fmax;
  return {drawWidth / ts, drawHeight / fs, timeCentre, fs / 2 + fo - 0.5};
}

TSLValueLookup LookupValueAt(int x, int y, int width, int height,
                             const TSLWaterfallGeometry& geometry,
                             const TSLWaterfallViewRanges& ranges, const TSLWaterfallLines& lines,
                             double defaultValue) {
  TSLValueLookup found;
  if (width <= 0 || height <= 0) return found;
  found.Valid = true;
  const bool vertical = geometry.Vertical();
  const int along = vertical ? y : x;  // the time direction
  const int length = vertical ? height : width;
  const double t =
      ranges.Ts() * (geometry.Reversed() ? length - along : along) / length + ranges.Tmin;
  if (!Within(t, ranges.Tmin, ranges.Tmax)) return found;
  const std::int64_t line = Round(t);
  if (line >= static_cast<std::int64_t>(lines.size())) {
    return {defaultValue, false, TSLLineHit::AfterLastLine};
  }
  found.Line = TSLLineHit::OnLine;
  TSLRealBuffer& values = *lines[static_cast<std::size_t>(line)];
  if (vertical) {
    const double f = ranges.Fs() * x / width + ranges.Fmin;
    if (Within(f, 0, static_cast<double>(values.GetSize()) - 1)) found.Value = ValueOf(values, f);
  } else {
    // Higher values at the top.
    const double f = ranges.Fmin + ranges.Fs() * y / height;
    if (Within(f, ranges.Fmin, ranges.Fmax)) {
      // y grows downwards, so the index is mirrored: with Fmin 0 and Fmax 50, y 0 reads index 50.
      found.Value = ValueOf(values, ranges.Fmax + ranges.Fmin - f);
    }
  }
  return found;
}

double LookupValueAtIndex(double lineIndex, double valueIndex, const TSLValueRange& lineRange,
                          const TSLValueRange& valueRange, const TSLWaterfallLines& lines,
                          double defaultValue) {
  if (!Within(lineIndex, lineRange.Min, lineRange.Max)) return kSLNoValue;
  if (lineIndex >= static_cast<double>(lines.size())) return defaultValue;
  // Round can carry an index just below the line count up to the count itself, e.g. 9.6 with ten
  // lines, so it is clamped to the last line.
  const std::int64_t line =
      std::min<std::int64_t>(Round(lineIndex), static_cast<std::int64_t>(lines.size()) - 1);
  if (line < 0 || !Within(valueIndex, valueRange.Min, valueRange.Max)) return kSLNoValue;
  return ValueOf(*lines[static_cast<std::size_t>(line)], valueIndex);
}

}  // namespace vx

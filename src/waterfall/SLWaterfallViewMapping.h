#pragma once
// Where the waterfall's picture meets the window: the arguments of the
// centred resize that spreads the visible part of the screen buffer over the
// data view, and the value under a point of the view.
//
// The visible part is given in index units: lines Tmin … Tmax of the history
// (the time axis's view) and values Fmin … Fmax of a line (the frequency
// axis's zoomed data range).

#include <cstdint>
#include <deque>

#include "dataflow/SLRealBuffer.h"
#include "waterfall/SLWaterfallAxisModel.h"
#include "waterfall/SLWaterfallPicture.h"

namespace vx {

struct TSLWaterfallViewRanges {
  double Tmin = 0;
  double Tmax = 0;
  double Fmin = 0;
  double Fmax = 0;
  double Ts() const { return Tmax - Tmin; }
  double Fs() const { return Fmax - Fmin; }
};

// Factors and the source point that lands in the middle of the view.
struct TSLCenteredResize {
  double XFactor = 0;
  double YFactor = 0;
  double XCenter = 0;
  double YCenter = 0;
};

TSLCenteredResize PictureResize(const TSLWaterfallGeometry& geometry,
                                const TSLWaterfallViewRanges& ranges, int drawWidth,
                                int drawHeight);

// What a lookup found: a value, whether the point was on the picture's lines,
// and whether it fell on a line position beyond the newest line (unknown when
// its time lay outside the view).
inline constexpr double kSLNoValue = -100000.0;
enum class TSLLineHit { Unknown, OnLine, AfterLastLine };
struct TSLValueLookup {
  double Value = kSLNoValue;
  bool Valid = false;
  TSLLineHit Line = TSLLineHit::Unknown;
};

using TSLWaterfallLines = std::deque<IPtr<TSLRealBuffer>>;

// The value at (x, y) of a view `width` × `height` pixels (x, y relative to
// its top left); `defaultValue` beyond the newest line.
TSLValueLookup LookupValueAt(int x, int y, int width, int height,
                             const TSLWaterfallGeometry& geometry,
                             const TSLWaterfallViewRanges& ranges, const TSLWaterfallLines& lines,
                             double defaultValue);

// The value of line `lineIndex` and value `valueIndex` (index units, from the
// axes' scale values), each required within its data range [min, max]:
// `defaultValue` on a line position beyond the newest line, kSLNoValue
// elsewhere outside.
double LookupValueAtIndex(double lineIndex, double valueIndex, const TSLValueRange& lineRange,
                          const TSLValueRange& valueRange, const TSLWaterfallLines& lines,
                          double defaultValue);

}  // namespace vx

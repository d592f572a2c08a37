#pragma once
// Between display pixels and the values the axes show, over the data view: a
// point (time, frequency) in shown units lies in the view linearly by the
// shown (zoomed) ranges. Horizontal layout: time grows to the right (reversed:
// to the left) and frequency upwards; vertical layout: time grows downwards
// (reversed: upwards) and frequency to the right. Items, the hit point and the
// rubber-band zoom all use this one mapping.

#include "platform/chart/ChartGeometry.h"
#include "platform/chart/SLDisplayHighlighting.h"
#include "waterfall/SLWaterfallAxisModel.h"

namespace vx {

struct TSLWaterfallPixelMapping {
  chart::TRect View;
  TSLValueRange Time;
  TSLValueRange Frequency;
  bool Vertical = false;
  bool Reversed = false;

  // X is the time value, Y the frequency value.
  chart::TPoint ToPixel(chart::TSLRealPoint value) const;
  chart::TSLRealPoint ToValue(chart::TPoint pixel) const;
};

}  // namespace vx

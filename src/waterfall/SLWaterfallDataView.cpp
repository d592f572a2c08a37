/*
 * Keeps the waterfall's picture in the screen buffer and answers value lookups. DirectDraw holds
 * the history lock while it picks between a full render (after a reallocation, a level or
 * scale-mode change, a forced redraw, or as many new lines as the picture has samples) and
 * scrolling the picture by the lines that left it and rendering only the new ones. It then scales
 * the buffer into the bitmap after releasing the lock. The lookups take the buffer section and map
 * a pixel or scale value through the current Geometry and Ranges.
 */
#include "waterfall/SLWaterfallDataView.h"

#include <algorithm>

#include "imageresize/ResizeRows.h"
#include "platform/chart/ChartColors.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {

TSLWaterfallDataView::TSLWaterfallDataView(TSLWaterfall& waterfall)
    : chart::TSLDisplayView(waterfall), FWaterfall(waterfall) {}

TSLWaterfallGeometry TSLWaterfallDataView::Geometry() {
  return TSLWaterfallGeometry(FWaterfall.XAxis().Samples(), FWaterfall.GetLineSize(),
                              FWaterfall.GetIsVertical(), FWaterfall.XAxis().Reversed());
}

TSLWaterfallViewRanges TSLWaterfallDataView::Ranges() {
  const TSLWaterfallTimeAxisModel& time = FWaterfall.XAxis().Model();
  const TSLWaterfallFrequencyAxisModel& frequency = FWaterfall.YAxis().Model();
  return {time.GetViewMin(), time.GetViewMax(), frequency.GetZoomedDataMin(),
          frequency.GetZoomedDataMax()};
}

void TSLWaterfallDataView::AllocateScreenBuffer() {
  const runtime::CriticalSectionGuard guard(FWaterfall.BufferSection());
  // With no lines, nothing is allocated and the old picture stays as it was.
  if (FWaterfall.GetLineCount() <= 0) return;
  // Every line is rendered from index 0 only when Allocate reports true.
  if (FPicture.Allocate(Geometry())) RenderFrom(0);
}

void TSLWaterfallDataView::RenderFrom(std::int32_t first) {
  const runtime::CriticalSectionGuard guard(FWaterfall.BufferSection());
  if (FWaterfall.GetLineCount() <= 0) return;
  TSLWaterfallDisplayLevelView& levels = FWaterfall.Levels();
  // The level colour map is copied once; the lambda turns each line's level offsets and span into
  // pixels during RenderLines.
  const TSLLevelPixelMap colors = levels.PixelMap();
  FPicture.RenderLines(
      first, FWaterfall.History(), chart::IsLogarithmic(levels.Axis().ScaleMode()),
      FWaterfall.GetLevelMin(), FWaterfall.GetLevelMax(),
      [&colors](std::span<const double> offsets, double span, std::uint32_t* pixels) {
        colors.Map(offsets, span, pixels);
      },
      chart::ColorToPixel(FWaterfall.Color()));
}

bool TSLWaterfallDataView::CheckLevelRange() {
  const double max = FWaterfall.GetLevelMax();
  const double min = FWaterfall.GetLevelMin();
  const bool logarithmic = chart::IsLogarithmic(FWaterfall.Levels().Axis().ScaleMode());
  const bool forced = FWaterfall.TakeForcedFullRedraw();
  // The doubles are compared exactly, so any change to the level limits, however small, triggers a
  // full render.
  if (!forced && logarithmic == FWasLogarithmic && FBufferMax == max && FBufferMin == min) {
    return false;
  }
  FBufferMax = max;
  FBufferMin = min;
  FWasLogarithmic = logarithmic;
  return true;
}

void TSLWaterfallDataView::DirectDraw(chart::TVLBasicBitmap& bitmap) {
  TSLWaterfallGeometry geometry;
  TSLWaterfallViewRanges ranges;
  {
    const THistorySection section = FWaterfall.LockHistory();
    // A section that tests false is treated as an empty history, so nothing is drawn.
    const std::int32_t count = section ? FWaterfall.GetLineCount() : 0;
    if (count <= 0) return;
    ranges = Ranges();
    geometry = Geometry();
    const std::int32_t samples = geometry.Samples();
    // A changed sample count, line size, orientation or time-axis reversal makes a new buffer,
    // which AllocateScreenBuffer renders in full.
    const bool reallocated = !FPicture.HasBuffer() || !(FPicture.Geometry() == geometry);
    if (reallocated) AllocateScreenBuffer();
    if (!FPicture.HasBuffer()) return;
    std::int32_t first = 0;
    const std::int32_t added = FWaterfall.GetNewBuffersCount();
    // CheckLevelRange comes first in the condition so that it runs on every paint and keeps the
    // remembered range and forced-redraw state current. Placed after the other tests,
    // short-circuiting would skip it.
    if (!CheckLevelRange() && added < samples && !reallocated) {
      first = std::max(count - added, 0);
      const std::int64_t shift = std::int64_t{added} + FOldBufferFill - samples;
      if (shift > 0) {
        // Relative markers stay on the lines they marked.
        FWaterfall.MarkerGroups().ScrollMarkers(static_cast<double>(shift));
        FPicture.Scroll(static_cast<std::int32_t>(shift));
        FWaterfall.LevelsScrolled(false);
      }
    }
    // A new buffer arriving while the mouse lies beyond the newest line clears that flag and
    // notifies the levels.
    if (FMouseAfterLastBuffer && added > 0) {
      FMouseAfterLastBuffer = false;
      FWaterfall.LevelsScrolled(false);
    }
    // Resetting the count and storing the fill makes the next paint count only lines added after
    // this one.
    FWaterfall.ResetNewBuffersCount();
    FOldBufferFill = count;
    // A new buffer was rendered whole as it was made.
    if (!reallocated) RenderFrom(first);
    // Every place from `count` on, where there is no line, is painted in the display's colour.
    FPicture.FillEmpty(count, chart::ColorToPixel(FWaterfall.Color()));
  }
  // The resize reads only the screen buffer: the history lock is free again.
  const chart::TRect& draw = DrawRect();
  // A draw rectangle that is empty or extends past the bitmap in any direction skips the resize
  // entirely; nothing is clipped.
  if (draw.IsEmpty() || draw.Left < 0 || draw.Top < 0 || draw.Right > bitmap.Width() ||
      draw.Bottom > bitmap.Height()) {
    return;
  }
  const TSLCenteredResize resize = PictureResize(geometry, ranges, draw.Width(), draw.Height());
  // Each bitmap row holds four bytes per pixel; a width of 640 gives a step of 2560.
  const std::int32_t step = bitmap.Width() * 4;
  // The offset is computed in 64 bits so that Top times step cannot overflow on large bitmaps.
  std::uint8_t* const target =
      bitmap.Data() + std::int64_t{draw.Top} * step + std::int64_t{draw.Left} * 4;
  SLResizeDispatcher::ippiResizeCenter_8u_C4R(
      FPicture.Pixels(), {geometry.Width(), geometry.Height()}, FPicture.Stride(),
      {0, 0, geometry.Width(), geometry.Height()}, target, step, {draw.Width(), draw.Height()},
      resize.XFactor, resize.YFactor, resize.XCenter, resize.YCenter, 1);
}

TSLValueLookup TSLWaterfallDataView::Lookup(int x, int y, double defaultValue) {
  const runtime::CriticalSectionGuard guard(FWaterfall.BufferSection());
  if (!FPicture.HasBuffer()) return {};
  const chart::TRect& draw = DrawRect();
  const TSLValueLookup found =
      LookupValueAt(x - draw.Left, y - draw.Top, draw.Width(), draw.Height(), Geometry(),
                    Ranges(), FWaterfall.History(), defaultValue);
  // Only a known hit updates the flag; an unknown result keeps the previous answer.
  if (found.Line != TSLLineHit::Unknown) {
    FMouseAfterLastBuffer = found.Line == TSLLineHit::AfterLastLine;
  }
  return found;
}

double TSLWaterfallDataView::GetIntValueAt(int x, int y) {
  return Lookup(x, y, FWaterfall.GetLevelMin()).Value;
}

double TSLWaterfallDataView::GetValueAt(int x, int y) {
  // Adds the draw rectangle's origin so that view-relative coordinates become display pixels for
  // GetIntValueAt.
  return GetIntValueAt(x + DrawRect().Left, y + DrawRect().Top);
}

double TSLWaterfallDataView::GetValueAtScale(double time, double frequency) {
  const double defaultValue = FWaterfall.GetLevelMin();
  const runtime::CriticalSectionGuard guard(FWaterfall.BufferSection());
  const TSLWaterfallAxisModel& timeAxis = FWaterfall.XAxis().Model();
  const TSLWaterfallAxisModel& frequencyAxis = FWaterfall.YAxis().Model();
  // Each scale value as an index through its axis's full ranges.
  auto index = [](const TSLWaterfallAxisModel& axis, double value) {
    // Example: with ScaleToData(1) at 0.5 and DataFull().Min at 10, a scale value of 4 gives index
    // 12.
    return value * axis.ScaleToData(1) + axis.DataFull().Min;
  };
  TSLValueRange values = frequencyAxis.DataFull();
  if (FWaterfall.GetIsVertical()) {
    // In the vertical layout the frequency index is resolved against line positions. A line size
    // of 512 gives the range 0 to 511.
    values = {0, static_cast<double>(FWaterfall.GetLineSize()) - 1};
  }
  return LookupValueAtIndex(index(timeAxis, time), index(frequencyAxis, frequency),
                            timeAxis.DataFull(), values, FWaterfall.History(), defaultValue);
}

double TSLWaterfallDataView::GetMinValue() { return FWaterfall.GetLevelMin(); }

double TSLWaterfallDataView::GetMaxValue() { return FWaterfall.GetLevelMax(); }

bool TSLWaterfallDataView::UpdateMouseValue() {
  const TSLValueLookup found =
      Lookup(FCurrentMousePoint.X, FCurrentMousePoint.Y, FWaterfall.GetLevelMin());
  // The value is stored even when the lookup is not valid.
  FCurrentMouseValue = found.Value;
  return found.Valid;
}

void TSLWaterfallDataView::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  chart::TSLDisplayView::MouseMove(shift, x, y);
  const chart::TPoint previous = FCurrentMousePoint;
  FCurrentMousePoint = {x, y};
  NavigateMouseMove(previous, x, y);
}

void TSLWaterfallDataView::MouseLeave() {
  chart::TSLDisplayView::MouseLeave();
  FCurrentMousePoint.X = -10000;  // outside every rectangle
}

}  // namespace vx

#pragma once
// The rectangle of the waterfall that shows the picture. It keeps the picture
// in a screen buffer at one pixel per value (SLWaterfallPicture.h): each paint
// scrolls it by the lines that left the history, colours only the new lines
// through the level scale, fills the places without lines with the display's
// colour and scales the visible part into the display's back buffer with the
// centred nearest-neighbour resize. It also answers the value under a point.
//
// Everything runs on the user-interface thread; the picture and the lookups
// read the history under the history lock.

#include <cstdint>

#include "platform/chart/SLDisplayView.h"
#include "platform/chart/VLBasicBitmap.h"
#include "waterfall/SLWaterfallPicture.h"
#include "waterfall/SLWaterfallViewMapping.h"

namespace vx {

class TSLWaterfall;

class TSLWaterfallDataView : public chart::TSLDisplayView {
 public:
  explicit TSLWaterfallDataView(TSLWaterfall& waterfall);

  // Renders the new lines and scales the picture into `bitmap` (the back buffer).
  void DirectDraw(chart::TVLBasicBitmap& bitmap);
  // Makes the screen buffer for the current layout and renders every line.
  void AllocateScreenBuffer();
  // Lines from `first` on into the screen buffer.
  void RenderFrom(std::int32_t first);
  // True (and the range remembered) when the level range, the scale mode or
  // a forced redraw asks for every line to be rendered again.
  bool CheckLevelRange();
  // Forgets the lines drawn so far (after a clear).
  void ResetBufferFill() { FOldBufferFill = 0; }

  // The value at display pixel (x, y): the level minimum beyond the newest
  // line, -100000 outside the lines' values or without a picture.
  double GetIntValueAt(int x, int y);
  // The same at (x, y) relative to the view.
  double GetValueAt(int x, int y);
  // The same at the axes' shown values (time, frequency).
  double GetValueAtScale(double time, double frequency);
  double GetMinValue();
  double GetMaxValue();
  // The value under the mouse; false when the lookup found none.
  bool UpdateMouseValue();
  double CurrentMouseValue() const { return FCurrentMouseValue; }
  bool MouseAfterLastBuffer() const { return FMouseAfterLastBuffer; }

  const TSLWaterfallPicture& Picture() const { return FPicture; }

  std::optional<chart::TSLViewAlign> LayoutAlign() const override { return std::nullopt; }
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
  void MouseLeave() override;

 private:
  TSLWaterfallGeometry Geometry();
  TSLWaterfallViewRanges Ranges();
  // The lookup at display pixel (x, y), with `defaultValue` beyond the newest line.
  TSLValueLookup Lookup(int x, int y, double defaultValue);

  TSLWaterfall& FWaterfall;
  TSLWaterfallPicture FPicture;
  chart::TPoint FCurrentMousePoint{-100, 0};
  double FCurrentMouseValue = 0;
  bool FMouseAfterLastBuffer = false;
  std::int32_t FOldBufferFill = 0;
  // The level range and scale mode of the last full render.
  double FBufferMin = 0;
  double FBufferMax = 0;
  bool FWasLogarithmic = false;
};

}  // namespace vx

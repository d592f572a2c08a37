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

#include <atomic>
#include <cstdint>

#include "platform/chart/SLDisplayHighlighting.h"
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

  // ---- the pointer (SLWaterfallDataViewMouse.cpp) ----
  // A left press takes a cursor, a cursor link or a marker under it, or
  // starts a zoom rectangle or a pan; the release finishes what the press began.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool& handled, int x,
                 int y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  // A zoom drag ends without zooming, a pan where it went; dragged items stay dragged.
  void MouseDragAbandoned() override;
  // The foreground part: the preview of a dragged marker.
  void Draw(chart::TSLDrawPart part, chart::TLPCanvas& canvas, bool vertical,
            bool printing) override;
  // Finds the item and the value under the pointer again; repaints when they changed.
  void UpdateHighlight();
  // The left button went down on the view itself (read on any thread).
  bool LeftMouseDown() const { return FLeftMouseDown; }
  chart::TPoint CurrentMousePoint() const { return FCurrentMousePoint; }
  // The hit point: shown, where, and its time and frequency values.
  bool IsHighlighted() const { return FIsHighlighted; }
  chart::TPoint HighlightedPoint() const { return FHighlightedPoint; }
  chart::TSLRealPoint ValuePoint() const { return FValuePoint; }

 private:
  TSLWaterfallGeometry Geometry();
  TSLWaterfallViewRanges Ranges();
  // The lookup at display pixel (x, y), with `defaultValue` beyond the newest line.
  TSLValueLookup Lookup(int x, int y, double defaultValue);

  // The steps of the pointer's handling.
  void NavigateMouseMove(chart::TPoint previous, int x, int y);
  bool PressItem(int x, int y);
  bool PressMarker(int x, int y);
  void ReleaseItems(Qt::MouseButton button, int x, int y);
  void RubberBandZoom(int x, int y);
  // Reports a pan that moved the view since the press.
  void ReportPan();
  void HoverComputation();
  // Sets the display's pointer shape for this pass of the hover computation.
  void ClaimCursor(Qt::CursorShape shape);

  TSLWaterfall& FWaterfall;
  TSLWaterfallPicture FPicture;
  std::atomic<bool> FLeftMouseDown{false};
  chart::TPoint FLeftMouseDownPoint;
  // The shown ranges when the left button went down.
  TSLValueRange FTimeZoomAtPress;
  TSLValueRange FFrequencyZoomAtPress;
  bool FViewMouseMoved = false;
  bool FLeftMouseItemDown = false;
  bool FIsHighlighted = false;
  chart::TPoint FHighlightedPoint{-1, -1};
  chart::TSLRealPoint FValuePoint;
  // The hover computation set the display's pointer shape.
  bool cursor_claimed_ = false;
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

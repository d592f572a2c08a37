#pragma once
// The scrolling spectrogram control. Spectrum lines (one real buffer per
// analysed frame) arrive on InputPin; the line store keeps the most recent
// XAxis.Samples of them (SLWaterfallBuffers.h) and the data view paints them
// as a picture in which one direction is time (the line's place in the
// history) and the other frequency (the value's place in the line), each value
// coloured through the level scale Levels.
//
//   TSLBasicWaterfall  axes, layout (Vertical), zoom, refresh and painting
//   TSLWaterfall       the input pin, the line store, the data view, Levels, Data
//
// Threads: the input pin's handler runs on the delivering thread and only
// queues a copy of each line (or, for a start, clears the waterfall);
// everything else runs on the user-interface thread: every RefreshInterval
// the refresh tick moves the queued lines into the history and asks for one
// repaint when lines arrived, and the paint renders the new ones (a paint
// also moves the lines queued since the tick).
//
// Locks, outermost first: the component lock, the history lock
// (FBufferSection), the store's input lock, a value queue's own lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/chart/SLDisplayItems.h"
#include "platform/runtime/SyncObjects.h"
#include "waterfall/SLWaterfallAxes.h"
#include "waterfall/SLWaterfallBuffers.h"
#include "waterfall/SLWaterfallCursors.h"
#include "waterfall/SLWaterfallData.h"
#include "waterfall/SLWaterfallMarkers.h"
#include "waterfall/SLWaterfallPixelMapping.h"

namespace vx {

class TSLWaterfallDataView;
class TSLWaterfallDisplayLevelView;
class TSLWaterfallLegendView;

class TSLBasicWaterfall : public chart::TSLDataDisplay, public ISLWaterfallFrequencySource {
 public:
  explicit TSLBasicWaterfall(runtime::TComponent* owner);

  TSLWaterfallXAxis& XAxis() { return FXAxis; }
  TSLWaterfallYAxis& YAxis() { return FYAxis; }
  // Time runs down and frequency across instead of the other way round.
  bool Vertical() const { return FVertical; }
  void SetVertical(bool value);
  bool GetIsVertical() const { return FVertical; }
  bool GetIsWaterfall() const { return true; }

  // The history lock.
  runtime::ICriticalSection& BufferSection() { return *FBufferSection; }

  // What the display answers about its lines and their stream.
  double GetMinFrequency() override { return 0.0; }
  // Half the sample rate in units of 10^(3k) Hz (SLWaterfallFrequency.h).
  double GetMaxFrequency() override;
  virtual void DrawData(chart::TVLBasicBitmap& bitmap) = 0;
  virtual void BuffersChanged() = 0;
  virtual void TransferInputBuffers() = 0;
  // Values of history line 0; only while the history holds a line.
  virtual std::int32_t GetLineSize() = 0;
  virtual std::int32_t GetLineCount() = 0;
  virtual std::int32_t GetNewBuffersCount() = 0;
  virtual void ResetNewBuffersCount() = 0;
  // The level scale reads the value under the pointer again (with
  // `forceInvalidate` also repainting). Any thread: off the user-interface
  // thread it is only noted, and done by the next refresh tick or paint.
  virtual void LevelsScrolled(bool forceInvalidate) = 0;
  // The data view makes its screen buffer again for the current layout.
  virtual void ResetScreenBuffer() = 0;

  // The next render redraws every line.
  void ForceFullRedraw() override;
  bool TakeForcedFullRedraw();
  void RefreshView() override;

  // Zoom: ZoomTo in shown units, ZoomToData in index units (lines, values of
  // a line); with `saveHistory` the zoom before goes onto the undo list; holds
  // the picture when Zooming.HoldOnZoom and reports the change (zoZoom).
  // ZoomBy narrows (positive) or widens (negative) both axes by steps of a
  // tenth of their shown span. ResetZoom shows everything again. CanZoomOut:
  // false while neither axis is zoomed.
  void ZoomTo(double xMin, double xMax, double yMin, double yMax, bool saveHistory = true);
  void ZoomToData(double xMin, double xMax, double yMin, double yMax, bool saveHistory = true);
  void ZoomBy(double xValue, double yValue, bool saveHistory = true);
  void ResetZoom() override;
  bool CanZoomOut() const override;
  bool HoldOnZoom() const { return Zooming().HoldOnZoom(); }
  void SetHoldOnZoom(bool value) { Zooming().SetHoldOnZoom(value); }

  // ---- navigation and companions (SLWaterfallNavigation.cpp) ----
  double GetZoomXMin() override;
  double GetZoomXMax() override;
  double GetZoomYMin() override;
  double GetZoomYMax() override;
  chart::TSLAxisZoomList CreateZoomList() override;
  void ApplyZoomList(const chart::TSLAxisZoomList& list,
                     chart::TSLZoomOperation operation) override;
  // Between display pixels and (time, frequency) in shown units.
  TSLWaterfallPixelMapping PixelMapping();
  chart::TPoint ValueToPixel(chart::TSLRealPoint value) override;
  chart::TSLRealPoint PixelToValue(chart::TPoint pixel) override;
  // 0 for XAxis, 1 for any other axis.
  int GetAxisIndex(const chart::TSLDisplayView& axis) const override;
  // Printing holds the picture and gives Hold back as it was, also on failure.
  void Print(QPrinter& printer) override;
  using chart::TSLDataDisplay::Print;
  void MouseLeave() override;

  chart::TSLDisplayHighlighting& Highlighting() { return FHighlighting; }
  void SetHighlighting(chart::TSLDisplayHighlighting& value);
  virtual void HighlightingChanged() { Invalidate(); }
  chart::TSLHighlightInfo* GetHighlightInfo() override { return FHighlightInfo.get(); }
  TSLWaterfallMarkerGroups& MarkerGroups() { return FMarkerGroups; }
  chart::TSLDisplayCursorLinks& CursorLinks() { return FCursorLinks; }
  chart::TSLDataDisplayZones& Zones() { return FZones; }
  chart::TSLDataDisplayEllipticZones& Ellipses() { return FEllipses; }
  chart::TSLDisplayTextLabels& Labels() { return FLabels; }
  TSLWaterfallLegendView& Legend() { return *FLegend; }
  // The mark on the value under the pointer, and the marker groups.
  virtual void DrawHighlightPoint(chart::TLPCanvas& canvas) { static_cast<void>(canvas); }
  virtual void DrawMarkerGroups(chart::TLPCanvas& canvas, bool printing);

  void Publish(runtime::PropertyTable& table) override;

 protected:
  ~TSLBasicWaterfall() override;
  // Paint steps after the picture: the items behind the overlays (text
  // labels, zones, elliptic zones), clipped to the data view.
  void PaintItems(chart::TLPCanvas& canvas);
  // Paint steps at the end: the hit point, then (unclipped) the tool bar.
  void PaintHitPoint(chart::TLPCanvas& canvas, bool printing);
  void PaintToolBar(chart::TLPCanvas& canvas, bool printing);
  // The overlays: marker groups, the data view's foreground, the views'
  // overlays, cursors and cursor links, then the cursors' outputs.
  void PaintItemOverlays(const QRegion& updateRegion, bool printing);
  // The data view's rectangle with its bottom one pixel higher.
  chart::TRect OverlayViewRect();
  void PaintToCanvasRgn(chart::TVLBasicBitmap& bitmap, chart::TLPCanvas& canvas, bool printing,
                        const QRegion& updateRegion) override;
  void PaintOverlay(const QRegion& updateRegion, bool printing) override;
  virtual void UpdateCursors() {}
  // For LevelsScrolled off the user-interface thread: notes the request and
  // asks for a paint; the user-interface thread carries it out.
  void NoteLevelsScrolled(bool forceInvalidate);
  void ApplyNotedLevelsScrolled();
  // The value the views mark for the pointer: the views are drawn again
  // when it changed since they were last drawn.
  virtual double TrackedValue() { return 0; }
  bool FrameCurrent() override;

  // Declared first: the history lock outlives everything that takes it.
  IPtr<runtime::ICriticalSection> FBufferSection;
  // Set when a line was queued or replaced (any thread) / entered the history
  // (cleared by the refresh tick / by the paint that updates the highlight).
  std::atomic<bool> FBuffersAdded{false};
  std::atomic<bool> FBuffersChanged{false};
  std::atomic<bool> FForcedFullRedraw{false};
  // A LevelsScrolled noted by another thread, and whether it asked to repaint.
  std::atomic<bool> FLevelsScrollNoted{false};
  std::atomic<bool> FLevelsScrollForced{false};
  // TrackedValue when the views were last drawn.
  double FFrameTrackedValue = 0;
  TSLWaterfallXAxis FXAxis;
  TSLWaterfallYAxis FYAxis;

 private:
  void ZoomAxes(bool asScale, double xMin, double xMax, double yMin, double yMax, bool saveHistory);

  bool FVertical = false;
  chart::TSLDisplayHighlighting FHighlighting{this, LockPtr()};
  std::unique_ptr<chart::TSLHighlightInfo> FHighlightInfo{
      std::make_unique<chart::TSLHighlightInfo>()};
  TSLWaterfallMarkerGroups FMarkerGroups{*this};
  chart::TSLDataDisplayZones FZones{*this};
  chart::TSLDataDisplayEllipticZones FEllipses{*this};
  chart::TSLDisplayCursorLinks FCursorLinks{*this};
  chart::TSLDisplayTextLabels FLabels{*this};
  std::unique_ptr<TSLWaterfallLegendView> FLegend;
};

class TSLWaterfall : public TSLBasicWaterfall, private ISLWaterfallBuffersOwner {
 public:
  explicit TSLWaterfall(runtime::TComponent* owner);

  TSLOWComboRealIntMatrixSinkPin& InputPin() { return *FInputPin; }
  TSLWaterfallDisplayLevelView& Levels() { return *FLevels; }
  TSLWaterfallDataView& DataView() { return *FDataView; }
  TSLWaterfallData& Data() { return FData; }
  // The level under the point of the last tool-tip text.
  double ToolTipZValue() const { return FToolTipZValue; }

  // Empties the history (while held: once the hold ends) and redraws everything.
  void Clear();
  // Hold is set.
  bool GetIsHolding() override;
  runtime::ICriticalSection& BufferSection() override { return *FBufferSection; }
  // The component lock, then the history lock, for a scope (empty while a stop is pending).
  THistorySection LockHistory() { return THistorySection(*this); }

  // The line store's operations (SLWaterfallBuffers.h).
  void AddInputBuffer(const IPtr<TSLRealBuffer>& buffer);
  bool TrySetLine(std::uint32_t index, const IPtr<TSLRealBuffer>& buffer);
  // ERangeError "Index out of range = %u" for an index beyond the lines.
  void SetLine(std::uint32_t index, const IPtr<TSLRealBuffer>& buffer);
  std::vector<IPtr<TSLRealBuffer>> GetData();
  std::vector<IPtr<TSLRealBuffer>> GetDrawData();
  // The level range: with Levels.Axis.Autoscale the running extremes of the
  // lines' finite values once there is one, else Levels.Axis.Min and Max.
  double GetLevelMin();
  double GetLevelMax();
  // The history, index 0 oldest; the caller holds the history lock.
  const std::deque<IPtr<TSLRealBuffer>>& History() const { return FBuffers->History(); }

  // The stream's sample rate as stored (0 stays 0); setting it relabels the frequencies.
  double StoredSampleRate() const { return FSampleRate; }
  void SetStoredSampleRate(double value);
  // The stored rate; 10000 when it is 0, negative, infinite or NaN.
  double GetSampleRate() override;
  bool GetFrequencyDomain() override { return FFrequencyDomain; }
  bool GetIntensityDomain() override { return FIntensityDomain; }

  // The tool-tip text of `format` (or `defaultFormat`) for the point (x, y)
  // of the display, whose time and frequency values are `time` and `frequency`.
  std::string FormatToolTip(chart::TPoint point, const std::string& format,
                            const std::string& defaultFormat, double time, double frequency);

  void DrawData(chart::TVLBasicBitmap& bitmap) override;
  void BuffersChanged() override;
  void TransferInputBuffers() override;
  std::int32_t GetLineSize() override;
  std::int32_t GetLineCount() override;
  std::int32_t GetNewBuffersCount() override;
  void ResetNewBuffersCount() override;
  void LevelsScrolled(bool forceInvalidate) override;
  double TrackedValue() override;
  void ResetScreenBuffer() override;
  chart::TSLDisplayView* GetDataView() override;
  void InvalidateRecalc() override;
  void BeforeDestruction() override;
  void Publish(runtime::PropertyTable& table) override;

  // ---- companions (SLWaterfallNavigation.cpp) ----
  TSLWaterfallCursors& Cursors() { return FCursors; }
  runtime::TLockCollection* GetCursors() override { return &FCursors; }
  // The text of the hit point: its pattern (MouseHitPoint.PointLabel.Text) or
  // "%X : %Y : %Z" for the point under the pointer.
  std::string GetHitPointText();
  void HighlightingChanged() override;
  void DrawHighlightPoint(chart::TLPCanvas& canvas) override;
  void EditAxis(int index) override;
  void DoColorChannelClick(int index) override;
  // The editor of the waterfall's settings, opened on `page` (6 the axes,
  // 7 the level colours) at item `itemIndex`; modal.
  void ShowPropertiesDialog(int page, int itemIndex) override;

 protected:
  ~TSLWaterfall() override;
  bool ProcessPendingData() override;
  void UpdateCursors() override;
  // Taken from its owner, the waterfall leaves its source: the input pin is disconnected.
  void OwnerChanging(runtime::TComponent* newOwner) override;

 private:
  TOWNotifyResult InputPinNotify(TOWBasicPin& pin, const TOWStreamType& type,
                                 TOWNotifyState state, const IOWNotifyOperation& operation);
  void AddMatrix(const IPtr<ISLData>& data);

  // ISLWaterfallBuffersOwner
  runtime::IBasicLock& ComponentLock() override { return *FLock; }
  std::int32_t HistoryDepth() override { return FXAxis.Samples(); }
  void SetBuffersAdded() override { FBuffersAdded = true; }
  void SetBuffersChanged() override { FBuffersChanged = true; }
  void LineSizeChanged(std::int32_t size) override { FYAxis.SetSamples(size); }
  bool NeedsRecalc() override { return FNeedsRecalc; }

  PinPtr<TSLOWComboRealIntMatrixSinkPin> FInputPin;
  std::unique_ptr<TSLWaterfallDataView> FDataView;
  std::unique_ptr<TSLWaterfallDisplayLevelView> FLevels;
  std::unique_ptr<TSLWaterfallBuffers> FBuffers;
  std::atomic<double> FSampleRate{0};
  std::atomic<bool> FFrequencyDomain{false};
  std::atomic<bool> FIntensityDomain{false};
  double FToolTipZValue = 0;
  TSLWaterfallData FData;
  TSLWaterfallCursors FCursors{*this};
};

}  // namespace vx

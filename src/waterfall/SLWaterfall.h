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
// the refresh tick asks for a repaint when lines arrived, and the paint moves
// the queued lines into the history and renders the new ones.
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
#include "platform/runtime/SyncObjects.h"
#include "waterfall/SLWaterfallAxes.h"
#include "waterfall/SLWaterfallBuffers.h"
#include "waterfall/SLWaterfallData.h"

namespace vx {

class TSLWaterfallDataView;
class TSLWaterfallDisplayLevelView;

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

  // Zoom: ZoomTo in shown units, ZoomToData likewise (the axes keep no
  // separate data zoom); holds the picture when HoldOnZoom. ResetZoom shows
  // everything again. CanZoomOut: false while neither axis is zoomed.
  void ZoomTo(double xMin, double xMax, double yMin, double yMax);
  void ZoomToData(double xMin, double xMax, double yMin, double yMax);
  void ResetZoom();
  bool CanZoomOut() const;
  bool HoldOnZoom() const { return FHoldOnZoom; }
  void SetHoldOnZoom(bool value);

  void Publish(runtime::PropertyTable& table) override;

 protected:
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
  // Set when a line was queued or replaced (any thread) / entered the history.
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
  void ZoomAxesTo(double xMin, double xMax, double yMin, double yMax);

  bool FVertical = false;
  bool FHoldOnZoom = true;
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
  void BuffersChanged() override {}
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

 protected:
  ~TSLWaterfall() override;
  bool ProcessPendingData() override;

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
};

}  // namespace vx

#include "waterfall/SLWaterfall.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "dataflow/SLIntegerBuffer.h"
#include "dataflow/SLRealBufferArray.h"
#include "dataflow/SLStreamOperations.h"
#include "dataflow/SLStreamTypes.h"
#include "platform/chart/LPCanvas.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/runtime/PropertyText.h"
#include "platform/runtime/Setters.h"
#include "waterfall/SLWaterfallDataView.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"
#include "waterfall/SLWaterfallFrequency.h"
#include "waterfall/SLWaterfallLegendView.h"
#include "waterfall/SLWaterfallToolTip.h"

namespace vx {

// ---- TSLBasicWaterfall ----

TSLBasicWaterfall::TSLBasicWaterfall(runtime::TComponent* owner)
    : chart::TSLDataDisplay(owner),
      FBufferSection(runtime::CreateCriticalSection()),
      FXAxis(*this),
      FYAxis(*this) {
  Title().SetText("Waterfall");
  FLegend = std::make_unique<TSLWaterfallLegendView>(*this);
}

TSLBasicWaterfall::~TSLBasicWaterfall() {
  const runtime::LockSection section = FLock->WriteLock();
  FHighlightInfo.reset();
  FLegend.reset();
}

void TSLBasicWaterfall::SetVertical(bool value) {
  runtime::Setter(*FLock, FVertical, value, [this] {
    FNeedsRecalc = true;
    ResetScreenBuffer();
  });
}

double TSLBasicWaterfall::GetMaxFrequency() { return MaxFrequencyInUnits(GetSampleRate()); }

void TSLBasicWaterfall::ForceFullRedraw() {
  FForcedFullRedraw = true;
  Invalidate();
}

bool TSLBasicWaterfall::TakeForcedFullRedraw() { return FForcedFullRedraw.exchange(false); }

bool TSLBasicWaterfall::FrameCurrent() {
  return chart::TSLDataDisplay::FrameCurrent() &&
         std::bit_cast<std::uint64_t>(TrackedValue()) ==
             std::bit_cast<std::uint64_t>(FFrameTrackedValue);
}

void TSLBasicWaterfall::NoteLevelsScrolled(bool forceInvalidate) {
  if (forceInvalidate) FLevelsScrollForced = true;
  FLevelsScrollNoted = true;
  Invalidate();
}

void TSLBasicWaterfall::ApplyNotedLevelsScrolled() {
  if (!FLevelsScrollNoted.exchange(false)) return;
  LevelsScrolled(FLevelsScrollForced.exchange(false));
}

void TSLBasicWaterfall::RefreshView() {
  if (IsDestroying()) return;
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || IsDestroying()) return;
  ApplyNotedLevelsScrolled();
  chart::TSLDataDisplay::RefreshView();
  // The queued lines enter the history now rather than in the paint: what
  // they change beside the picture (the level scale's range) is then asked
  // for before the paint and drawn by it, and the paint finds none to move.
  TransferInputBuffers();
  // While held, lines and replacements wait apart: the picture stays as it
  // is. FBuffersChanged stays set for the paint, which brings the highlight
  // up to date for the new lines.
  const bool added = FBuffersAdded.exchange(false) && !Hold();
  if (added || FBuffersChanged) InvalidateData();
}

void TSLBasicWaterfall::PaintToCanvasRgn(chart::TVLBasicBitmap& bitmap, chart::TLPCanvas& canvas,
                                         bool printing, const QRegion& updateRegion) {
  try {
    // New lines alone leave the views around the picture as they stand in
    // the back buffer: only the picture is drawn again.
    const bool frameKept = !printing && FrameKept(updateRegion);
    if (!frameKept) RecalcLayout();
    canvas.SetBrushColor(Color());
    canvas.SetBrushStyle(chart::TBrushStyle::bsSolid);
    canvas.SetPenStyle(chart::TPenStyle::psSolid);
    canvas.SetPenColor(chart::clWhite);
    canvas.SetFontColor(chart::clWhite);
    canvas.SelectClipRgn(updateRegion);
    if (!frameKept) {
      if (!printing) {
        FramePainted();
        FFrameTrackedValue = TrackedValue();
      }
      canvas.FillRect({0, 0, PlotWidth(), PlotHeight()});
      DrawViews(canvas, printing, FVertical, updateRegion);
    }
    // Queued lines enter the history now, on the user-interface thread.
    TransferInputBuffers();
    chart::TSLDisplayView* dataView = GetDataView();
    if (frameKept && GetLineCount() <= 0 && dataView != nullptr) {
      canvas.FillRect(dataView->DrawRect());
    }
    if (GetLineCount() > 0 && dataView != nullptr && !dataView->DrawRect().IsEmpty() &&
        updateRegion.intersects(dataView->DrawRect().ToQRect())) {
      DrawData(bitmap);
    }
    PaintItems(canvas);
    if (FBuffersChanged.exchange(false)) BuffersChanged();
    ApplyNotedLevelsScrolled();
    PaintHitPoint(canvas, printing);
    canvas.ResetClipRect();
    PaintToolBar(canvas, printing);
    if (ShowFocus() && HasFocus()) canvas.DrawFocusRect({0, 0, PlotWidth(), PlotHeight()});
  } catch (...) {
    // A failing paint leaves what the back buffer holds.
    DiagnoseGiveUp("The paint of " + NameOrClassName());
  }
  canvas.ResetClipRect();
}

void TSLBasicWaterfall::PaintOverlay(const QRegion& updateRegion, bool printing) {
  try {
    PaintItemOverlays(updateRegion, printing);
    UpdateCursors();
  } catch (...) {
    // The picture stays without its overlays.
    DiagnoseGiveUp("The overlays' paint of " + NameOrClassName());
  }
}

void TSLBasicWaterfall::ResetZoom() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FXAxis.Model().ResetZoom();
  FYAxis.Model().ResetZoom();
  FNeedsRecalc = true;
  Invalidate();
}

bool TSLBasicWaterfall::CanZoomOut() const {
  const TSLWaterfallAxisModel& x = FXAxis.Model();
  const TSLWaterfallAxisModel& y = FYAxis.Model();
  if (!x.Zoomed() && !y.Zoomed()) return false;
  return x.CanZoomOut() || y.CanZoomOut();
}

void TSLBasicWaterfall::Publish(runtime::PropertyTable& table) {
  chart::TSLDataDisplay::Publish(table);
  table.AddObject("XAxis", FXAxis);
  table.AddObject("YAxis", FYAxis);
  table.Add("Vertical", this, &TSLBasicWaterfall::Vertical, &TSLBasicWaterfall::SetVertical);
  table.AddObject("Highlighting", FHighlighting);
  table.AddObject("Legend", *FLegend);
  table.AddObject("MarkerGroups", FMarkerGroups);
  table.AddObject("Zones", FZones);
  table.AddObject("Ellipses", FEllipses);
  table.AddObject("CursorLinks", FCursorLinks);
  table.AddObject("Labels", FLabels);
}

// ---- TSLWaterfall ----

TSLWaterfall::TSLWaterfall(runtime::TComponent* owner) : TSLBasicWaterfall(owner), FData(*this) {
  const runtime::LockSection section = FLock->WriteLock();
  FInputPin = NewPin<TSLOWComboRealIntMatrixSinkPin>(
      this, FLock,
      [this](TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
             const IOWNotifyOperation& operation) {
        return InputPinNotify(pin, type, state, operation);
      });
  FDataView = std::make_unique<TSLWaterfallDataView>(*this);
  FLevels = std::make_unique<TSLWaterfallDisplayLevelView>(
      *this, [this] { return GetLevelMin(); }, [this] { return GetLevelMax(); },
      [this](int x, int y) { return FDataView->GetIntValueAt(x, y); });
  // The level scale takes its side first; the axes and the picture share what is left.
  for (chart::TSLDisplayView* view : {static_cast<chart::TSLDisplayView*>(&FXAxis),
                                      static_cast<chart::TSLDisplayView*>(&FYAxis),
                                      static_cast<chart::TSLDisplayView*>(FDataView.get())}) {
    UnregisterView(*view);
    RegisterView(*view);
  }
  FBuffers = std::make_unique<TSLWaterfallBuffers>(static_cast<ISLWaterfallBuffersOwner&>(*this));
}

TSLWaterfall::~TSLWaterfall() {
  const runtime::CriticalSectionGuard guard(*FBufferSection);
  FBuffers.reset();
}

void TSLWaterfall::BeforeDestruction() {
  TSLBasicWaterfall::BeforeDestruction();
  // Deliveries under way end first; none starts afterwards.
  FInputPin->Disconnect();
}

void TSLWaterfall::OwnerChanging(runtime::TComponent* newOwner) {
  // The links were made among the owner's components; without an owner none of them stays.
  if (newOwner == nullptr) FInputPin->Disconnect();
  TSLBasicWaterfall::OwnerChanging(newOwner);
}

// ---- the input pin ----

TOWNotifyResult TSLWaterfall::InputPinNotify(TOWBasicPin&, const TOWStreamType& type,
                                             TOWNotifyState, const IOWNotifyOperation& operation) {
  if (dynamic_cast<const TOWStartOperation*>(operation.Get()) != nullptr) {
    const auto* rated = dynamic_cast<const TOWStartRateOperation*>(operation.Get());
    FSampleRate = rated != nullptr ? rated->Rate : kSLDefaultWaterfallRate;
    FFrequencyDomain = dynamic_cast<const TOWStartSpectrumOperation*>(operation.Get()) != nullptr;
    FIntensityDomain = dynamic_cast<const TOWStartIntensityOperation*>(operation.Get()) != nullptr;
    Clear();
    return {};
  }
  const auto* supplied = dynamic_cast<const TOWSuppliedBufferOperation*>(operation.Get());
  if (supplied == nullptr || !supplied->Value) return {};
  const IPtr<ISLData>& data = supplied->Value;
  if (type == IOWSLIntegerStream) {
    if (const IPtr<TSLIntegerBuffer> integers = data.As<TSLIntegerBuffer>()) {
      AddInputBuffer(TSLWaterfallData::ToLine(integers->Read(), integers->GetSize()));
    }
  } else if (type == IOWSLRealMatrixStream) {
    AddMatrix(data);
  } else if (const IPtr<TSLRealBuffer> line = data.As<TSLRealBuffer>()) {
    AddInputBuffer(line);
  } else if (const IPtr<TSLMemoryBuffer> memory = data.As<TSLMemoryBuffer>()) {
    // Any other memory buffer: its bytes taken as the doubles of a line.
    AddInputBuffer(Make<TSLRealBuffer>(kSharedStorage, *memory));
  }
  return {};
}

void TSLWaterfall::AddMatrix(const IPtr<ISLData>& data) {
  // Row i replaces history line i, or is appended when there is no line i.
  const IPtr<ISLRealBufferArray> rows = data.As<ISLRealBufferArray>();
  if (!rows) return;
  const std::int32_t count = rows->GetBufferCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const IPtr<TSLRealBuffer> row = rows->GetBuffer(i);
    if (!TrySetLine(static_cast<std::uint32_t>(i), row)) AddInputBuffer(row);
  }
}

// ---- the line store ----

bool TSLWaterfall::GetIsHolding() {
  // A mouse zoom being dragged holds the picture too.
  return Hold() || (FDataView && FDataView->LeftMouseDown() && Zooming().MouseZoom() &&
                    Zooming().HoldWhileZooming());
}

void TSLWaterfall::AddInputBuffer(const IPtr<TSLRealBuffer>& buffer) {
  FBuffers->AddInputBuffer(buffer);
}

void TSLWaterfall::TransferInputBuffers() { FBuffers->TransferInputBuffers(); }

bool TSLWaterfall::ProcessPendingData() { return FBuffers && FBuffers->ProcessPendingData(); }

bool TSLWaterfall::TrySetLine(std::uint32_t index, const IPtr<TSLRealBuffer>& buffer) {
  return FBuffers->TrySetLine(index, buffer);
}

void TSLWaterfall::SetLine(std::uint32_t index, const IPtr<TSLRealBuffer>& buffer) {
  FBuffers->SetLine(index, buffer);
}

std::vector<IPtr<TSLRealBuffer>> TSLWaterfall::GetData() { return FBuffers->GetData(); }

std::vector<IPtr<TSLRealBuffer>> TSLWaterfall::GetDrawData() { return FBuffers->GetDrawData(); }

void TSLWaterfall::Clear() {
  TransferInputBuffers();
  {
    const THistorySection section(*this);
    if (!section) return;
    FBuffers->Clear(GetIsHolding());
    FDataView->ResetBufferFill();
    FForcedFullRedraw = true;
  }
  Invalidate();
}

double TSLWaterfall::GetLevelMin() {
  TSLLevelAxis& axis = FLevels->Axis();
  return FBuffers->GetLevelMin(axis.Autoscale(), axis.Min());
}

double TSLWaterfall::GetLevelMax() {
  TSLLevelAxis& axis = FLevels->Axis();
  return FBuffers->GetLevelMax(axis.Autoscale(), axis.Max());
}

std::int32_t TSLWaterfall::GetLineSize() { return FBuffers->GetLineSize(); }
std::int32_t TSLWaterfall::GetLineCount() { return FBuffers->GetLineCount(); }
std::int32_t TSLWaterfall::GetNewBuffersCount() { return FBuffers->GetNewBuffersCount(); }
void TSLWaterfall::ResetNewBuffersCount() { FBuffers->ResetNewBuffersCount(); }

void TSLWaterfall::LevelsScrolled(bool forceInvalidate) {
  // The delivering thread (a start clears and moves the queued lines) leaves
  // the level scale, the layout and the pointer state to the user-interface thread.
  if (!OnUserInterfaceThread()) {
    NoteLevelsScrolled(forceInvalidate);
    return;
  }
  FLevels->MainViewScrolled(forceInvalidate);
}

double TSLWaterfall::TrackedValue() { return FLevels->CurrentLevelValue(); }

// ---- the stream's rate ----

void TSLWaterfall::SetStoredSampleRate(double value) {
  FSampleRate = value;
  Invalidate();
}

double TSLWaterfall::GetSampleRate() {
  // A rate that is no positive number would leave the frequency axis without
  // a range: such streams are shown like those without a rate.
  const double rate = FSampleRate;
  return std::isfinite(rate) && rate > 0 ? rate : kSLDefaultWaterfallRate;
}

// ---- painting ----

void TSLWaterfall::DrawData(chart::TVLBasicBitmap& bitmap) { FDataView->DirectDraw(bitmap); }

void TSLWaterfall::ResetScreenBuffer() {
  FDataView->AllocateScreenBuffer();
  Invalidate();
}

chart::TSLDisplayView* TSLWaterfall::GetDataView() { return FDataView.get(); }

void TSLWaterfall::InvalidateRecalc() {
  if (FLevels) {
    const runtime::LockSection section = FLock->WriteLock();
    if (section) FLevels->UpdateColorCache();
  }
  TSLBasicWaterfall::InvalidateRecalc();
}

std::string TSLWaterfall::FormatToolTip(chart::TPoint point, const std::string& format,
                                        const std::string& defaultFormat, double time,
                                        double frequency) {
  FToolTipZValue = FDataView->GetIntValueAt(point.X, point.Y);
  const TSLToolTipTexts texts{[&] { return FXAxis.GetTickText(time); },
                              [&] { return FYAxis.GetTickText(frequency); },
                              [&] { return FLevels->GetTickText(FToolTipZValue); }};
  return ExpandToolTip(format, defaultFormat, texts);
}

void TSLWaterfall::Publish(runtime::PropertyTable& table) {
  TSLBasicWaterfall::Publish(table);
  table.AddObject("InputPin", *FInputPin);
  table.AddObject("Levels", *FLevels);
  table.AddObject("Cursors", FCursors);
}

}  // namespace vx

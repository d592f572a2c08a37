/*
 * Builds a waterfall cursor's two outputs: a copy of the history line at the cursor's X position,
 * and a column of the values at its Y position across every history line. Both read the history
 * under the display's history lock and convert the cursor position to an index through the axis's
 * full ranges. They answer null when the picture has no buffer or the index falls outside.
 * UpdateOutputs sends each result, or an empty buffer instead of null or after an exception,
 * through that axis's output pin.
 */
#include "waterfall/SLWaterfallCursors.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Diagnostics.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"

namespace vx {

namespace {

PinPtr<TSLOWRealSourcePin> NewOutputPin(TSLWaterfall& waterfall) {
  return NewPin<TSLOWRealSourcePin>(
      &waterfall, waterfall.LockPtr(), nullptr,
      [](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation&) {
        return TOWNotifyResult{};
      },
      [](TOWBasicPin& pin) {
        // The pin's start callback announces a rate of 1.0; its notify handler answers a default
        // result.
        static_cast<TSLOWRealSourcePin&>(pin).Notify(Make<TOWStartRateOperation>(1.0));
      },
      true);
}

bool Within(double x, const TSLValueRange& range) {
  // Both ends are inclusive.
  return range.Min <= x && x <= range.Max;
}

// A shown value as an index through the axis's full ranges.
double IndexOf(const TSLWaterfallAxisModel& axis, double value) {
  // The value is scaled by the data span per shown unit and shifted by the data minimum: scale
  // 0..500, data 0..511 and value 250 give 255.5.
  return value * axis.ScaleToData(1) + axis.DataFull().Min;
}

}  // namespace

TSLWaterfallCursor::TSLWaterfallCursor(runtime::TLockCollection& collection)
    : TSLDisplayCursor(collection),
      FXOutputPin(NewOutputPin(Waterfall())),
      FYOutputPin(NewOutputPin(Waterfall())) {}

TSLWaterfall& TSLWaterfallCursor::Waterfall() const {
  return static_cast<TSLWaterfall&>(Display());
}

IPtr<TSLRealBuffer> TSLWaterfallCursor::XOutput() {
  TSLWaterfall& waterfall = Waterfall();
  const runtime::CriticalSectionGuard guard(waterfall.BufferSection());
  if (!waterfall.DataView().Picture().HasBuffer()) return nullptr;
  const TSLWaterfallAxisModel& time = waterfall.XAxis().Model();
  const double i = IndexOf(time, X());
  const std::int32_t count = waterfall.GetLineCount();
  if (!Within(i, time.DataFull()) || !(i < count)) return nullptr;
  const std::int64_t line = std::min<std::int64_t>(Round(i), count - 1);
  TSLRealBuffer& found = *waterfall.History()[static_cast<std::size_t>(line)];
  // The result is a new buffer built from the found line's values.
  return TSLRealBuffer::CreateData(found.Read(), found.GetSize());
}

IPtr<TSLRealBuffer> TSLWaterfallCursor::YOutput() {
  TSLWaterfall& waterfall = Waterfall();
  const runtime::CriticalSectionGuard guard(waterfall.BufferSection());
  if (!waterfall.DataView().Picture().HasBuffer()) return nullptr;
  const TSLWaterfallAxisModel& frequency = waterfall.YAxis().Model();
  const double j = IndexOf(frequency, Y());
  if (!Within(j, frequency.DataFull())) return nullptr;
  // Rounded once, and each line is then checked against it separately.
  const std::int64_t index = Round(j);
  const auto& lines = waterfall.History();
  const IPtr<TSLRealBuffer> column =
      TSLRealBuffer::CreateSize(static_cast<std::uint32_t>(lines.size()));
  double* values = column->Write();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // A line too short for the index gives 0.
    TSLRealBuffer& line = *lines[k];
    // A negative index also gives 0.
    values[k] = index >= 0 && index < line.GetSize() ? line.Read()[index] : 0.0;
  }
  return column;
}

void TSLWaterfallCursor::UpdateOutputs() {
  auto submit = [](TSLOWRealSourcePin& pin, IPtr<TSLRealBuffer> (TSLWaterfallCursor::*build)(),
                   TSLWaterfallCursor& cursor) {
    IPtr<TSLRealBuffer> buffer;
    try {
      // Any exception from the builder is reported and then treated like a null result.
      buffer = (cursor.*build)();
    } catch (...) {
      DiagnoseGiveUp("A waterfall cursor's output of " + pin.OwnerName());
      buffer = nullptr;  // the empty buffer goes out instead
    }
    // A null result becomes an empty buffer, so each call submits a buffer on both pins.
    if (!buffer) buffer = TSLRealBuffer::CreateSize(0);
    pin.SubmitBuffer(buffer);
  };
  // X goes out before Y, each building under its own lock scope.
  submit(*FXOutputPin, &TSLWaterfallCursor::XOutput, *this);
  submit(*FYOutputPin, &TSLWaterfallCursor::YOutput, *this);
}

void TSLWaterfallCursor::Publish(runtime::PropertyTable& table) {
  TSLDisplayCursor::Publish(table);
  table.AddObject("XOutputPin", *FXOutputPin);
  table.AddObject("YOutputPin", *FYOutputPin);
}

}  // namespace vx

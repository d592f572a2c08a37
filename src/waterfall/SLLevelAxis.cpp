/*
 * Implements the level axis's setters, its property publication and its custom label hook. Plain
 * setters pass the field and the value to runtime::Setter with the shared lock, and SetPrecision
 * bounds its value to 0 … 18 through SetterMinMax. CustomLabel and SetTickText work as a pair: a
 * handler called from CustomLabel may call SetTickText, and that text then replaces the label.
 */
#include "waterfall/SLLevelAxis.h"

#include "platform/runtime/Setters.h"

namespace vx {

TSLBasicLevelAxis::TSLBasicLevelAxis(runtime::TComponent* owner,
                                     IPtr<runtime::IChangeNotifyLock> lock)
    : TLockPersistent(owner, lock), FFont(owner, lock, {.name = "Arial", .size = 8}) {}

void TSLBasicLevelAxis::SetColor(chart::TColor value) { runtime::Setter(Lock(), FColor, value); }
void TSLBasicLevelAxis::SetPrecision(int value) {
  runtime::SetterMinMax(Lock(), FPrecision, value, 0, 18);
}
void TSLBasicLevelAxis::SetFixedPrecision(bool value) {
  runtime::Setter(Lock(), FFixedPrecision, value);
}
void TSLBasicLevelAxis::SetVisible(bool value) { runtime::Setter(Lock(), FVisible, value); }
void TSLBasicLevelAxis::SetScaleMode(chart::TSLScaleMode value) {
  runtime::Setter(Lock(), FScaleMode, value);
}

void TSLBasicLevelAxis::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Color", this, &TSLBasicLevelAxis::Color, &TSLBasicLevelAxis::SetColor);
  table.AddObject("Font", FFont);
  table.Add("Precision", this, &TSLBasicLevelAxis::Precision, &TSLBasicLevelAxis::SetPrecision);
  table.Add("FixedPrecision", this, &TSLBasicLevelAxis::FixedPrecision,
            &TSLBasicLevelAxis::SetFixedPrecision);
  table.Add("Visible", this, &TSLBasicLevelAxis::Visible, &TSLBasicLevelAxis::SetVisible);
  table.Add("ScaleMode", this, &TSLBasicLevelAxis::ScaleMode, &TSLBasicLevelAxis::SetScaleMode);
}

void TSLLevelAxis::SetAutoscale(bool value) { runtime::Setter(Lock(), FAutoscale, value); }
void TSLLevelAxis::SetMin(double value) { runtime::Setter(Lock(), FMin, value); }
void TSLLevelAxis::SetMax(double value) { runtime::Setter(Lock(), FMax, value); }

void TSLLevelAxis::SetOnCustomLabel(TSLCustomAxisLabelEvent value) {
  const runtime::LockSection section = Lock().WriteLock();
  // Without the write section, the handler stays as it was and no change is notified.
  if (!section) return;
  FOnCustomLabel = std::move(value);
  Lock().NotifyChange();
}

void TSLLevelAxis::SetTickText(const std::string& value) {
  const runtime::LockSection section = Lock().WriteLock();
  // Unlike the other setters, this one notifies no change; it only records text for CustomLabel.
  // Text set outside a handler is dropped, because CustomLabel clears FNewText before it calls
  // one.
  if (!section) return;
  FNewText = true;
  FNewTickText = value;
}

std::string TSLLevelAxis::CustomLabel(chart::TSLDisplayView& sender, double value,
                                      std::string text) {
  if (!FOnCustomLabel) return text;
  // Cleared first, so that only a SetTickText made during this call wins over the handler's edit
  // of text.
  FNewText = false;
  FOnCustomLabel(sender, value, text);
  return FNewText ? FNewTickText : text;
}

void TSLLevelAxis::Publish(runtime::PropertyTable& table) {
  TSLBasicLevelAxis::Publish(table);
  table.Add("Autoscale", this, &TSLLevelAxis::Autoscale, &TSLLevelAxis::SetAutoscale);
  table.Add("Min", this, &TSLLevelAxis::Min, &TSLLevelAxis::SetMin);
  table.Add("Max", this, &TSLLevelAxis::Max, &TSLLevelAxis::SetMax);
}

}  // namespace vx

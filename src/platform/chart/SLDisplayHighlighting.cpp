#include "platform/chart/SLDisplayHighlighting.h"

#include "platform/runtime/Setters.h"

namespace vx::chart {

void TSLMouseHitPoint::SetEnabled(bool value) {
  runtime::Setter(Lock(), FEnabled, value);
}
void TSLMouseHitPoint::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}
void TSLMouseHitPoint::SetUseChannelColor(bool value) {
  runtime::Setter(Lock(), FUseChannelColor, value);
}
void TSLMouseHitPoint::SetSize(int value) {
  runtime::SetterMin(Lock(), FSize, value, 3);
}
void TSLMouseHitPoint::SetPointLabelText(std::string value) {
  runtime::Setter(Lock(), FPointLabelText, value);
}

void TSLMouseHitPoint::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Enabled", this, &TSLMouseHitPoint::Enabled, &TSLMouseHitPoint::SetEnabled);
  table.Add("Color", this, &TSLMouseHitPoint::Color, &TSLMouseHitPoint::SetColor);
  table.Add("UseChannelColor", this, &TSLMouseHitPoint::UseChannelColor,
            &TSLMouseHitPoint::SetUseChannelColor);
  table.Add("Size", this, &TSLMouseHitPoint::Size, &TSLMouseHitPoint::SetSize);
  table.Add("PointLabel.Text", this, &TSLMouseHitPoint::PointLabelText,
            &TSLMouseHitPoint::SetPointLabelText);
}

void TSLMarkersHighlighting::SetHiglightFromMouse(bool value) {
  runtime::Setter(Lock(), FHiglightFromMouse, value);
}
void TSLMarkersHighlighting::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}

void TSLMarkersHighlighting::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("HiglightFromMouse", this, &TSLMarkersHighlighting::HiglightFromMouse,
            &TSLMarkersHighlighting::SetHiglightFromMouse);
  table.Add("Color", this, &TSLMarkersHighlighting::Color, &TSLMarkersHighlighting::SetColor);
}

TSLDisplayHighlighting::TSLDisplayHighlighting(runtime::TComponent* owner,
                                               IPtr<runtime::IChangeNotifyLock> lock)
    : TLockPersistent(owner, lock), FMouseHitPoint(owner, lock), FMarkers(owner, lock) {}

bool TSLDisplayHighlighting::MouseHighlight(TSLHighlightKind kind) const {
  return (FMouseHighlight >> static_cast<unsigned>(kind)) & 1u;
}

void TSLDisplayHighlighting::SetMouseHighlight(TSLHighlightKind kind, bool value) {
  const unsigned bit = 1u << static_cast<unsigned>(kind);
  runtime::Setter(Lock(), FMouseHighlight, value ? FMouseHighlight | bit : FMouseHighlight & ~bit);
}

void TSLDisplayHighlighting::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.AddObject("MouseHitPoint", FMouseHitPoint);
  table.AddObject("Markers", FMarkers);
  using K = TSLHighlightKind;
  using H = TSLDisplayHighlighting;
  table.Add("Cursors.MouseHighlight", this, &H::KindHighlight<K::hkCursors>,
            &H::SetKindHighlight<K::hkCursors>);
  table.Add("CursorLinks.MouseHighlight", this, &H::KindHighlight<K::hkCursorLinks>,
            &H::SetKindHighlight<K::hkCursorLinks>);
  table.Add("Markers.MouseHighlight", this, &H::KindHighlight<K::hkMarkers>,
            &H::SetKindHighlight<K::hkMarkers>);
  table.Add("Zones.MouseHighlight", this, &H::KindHighlight<K::hkZones>,
            &H::SetKindHighlight<K::hkZones>);
  table.Add("Ellipses.MouseHighlight", this, &H::KindHighlight<K::hkEllipses>,
            &H::SetKindHighlight<K::hkEllipses>);
  table.Add("Labels.MouseHighlight", this, &H::KindHighlight<K::hkLabels>,
            &H::SetKindHighlight<K::hkLabels>);
}

void TSLHighlightInfo::MouseLeave() {
  HighlightedItem = nullptr;
  HighlightedMarker = nullptr;
}

void TSLHighlightInfo::Forget(const void* item) {
  if (HighlightedItem == item) HighlightedItem = nullptr;
  if (HighlightedMarker == item) HighlightedMarker = nullptr;
  if (DraggedItem == item) DraggedItem = nullptr;
  if (DraggedMarker == item) DraggedMarker = nullptr;
}

}  // namespace vx::chart

/*
 * Implements the dataflow component bases: a component whose lock pairs an input lock and an
 * output lock, and persistents whose setters all pass through runtime::Setter under the object's
 * Lock(). Each Publish adds its base's properties before its own.
 */
#include "dataflow/LPComponent.h"

#include "platform/runtime/Setters.h"

namespace vx {

TLPInputOutputLockComponent::TLPInputOutputLockComponent(runtime::TComponent* owner)
    : TLockComponent(owner), FInputLock(FLock), FOutputLock(CreateChangeNotifyLock()) {
  FLock = CreatePairedLock(FInputLock, FOutputLock);
}

void TLPMasterPumping::SetEnabled(bool value) {
  runtime::Setter(Lock(), FEnabled, value);
}

void TLPMasterPumping::SetPriority(std::uint32_t value) {
  runtime::Setter(Lock(), FPriority, value);
}

void TLPMasterPumping::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Enabled", this, &TLPMasterPumping::Enabled, &TLPMasterPumping::SetEnabled);
  table.Add("Priority", this, &TLPMasterPumping::Priority, &TLPMasterPumping::SetPriority);
}

void TLPOptionalVisibilityProperty::SetVisible(bool value) {
  runtime::Setter(Lock(), FVisible, value);
}

void TLPOptionalVisibilityProperty::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Visible", this, &TLPOptionalVisibilityProperty::Visible,
            &TLPOptionalVisibilityProperty::SetVisible);
}

void TLPNamedCollectionItem::SetName(std::string value) {
  runtime::Setter(Lock(), FName, value, [this] { NameChanged(); });
}

std::string TLPNamedCollectionItem::GetDisplayName() const {
  // An empty name falls back to the base's display name.
  return FName.empty() ? TLockCollectionItem::GetDisplayName() : FName;
}

void TLPNamedCollectionItem::Publish(runtime::PropertyTable& table) {
  TLockCollectionItem::Publish(table);
  table.Add("Name", this, &TLPNamedCollectionItem::Name, &TLPNamedCollectionItem::SetName);
}

}  // namespace vx
